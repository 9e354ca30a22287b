// The committed fuzz corpus, seeds and the inputs of every finding fixed,
// replayed in the normal suite: each must keep the promise of every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

#include "checked_run.h"
#include "fuzz_input.h"
#include "test_util.h"

namespace {

std::vector<std::string> corpusFiles() {
    std::vector<std::string> names;
    const std::string dir = testutil::sourceDir() + "/fuzz/corpus";
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FuzzCorpus, EveryInputKeepsThePromise) {
    const std::vector<std::string> names = corpusFiles();
    ASSERT_FALSE(names.empty());
    checked::Sandbox box;
    ASSERT_TRUE(box.ready());
    std::size_t seeds = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(checked::readBytes(testutil::sourceDir() + "/fuzz/corpus/" + name, bytes));
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const checked::Outcome o = box.run(fuzzinput::decode(data, bytes.size()));
        EXPECT_EQ(o.problem, "") << o.console;
        if (name.rfind("seed-", 0) == 0) ++seeds;
    }
    // One seed per fixture scene and the example are kept in the repo.
    EXPECT_GE(seeds, 10u);
}

}  // namespace
