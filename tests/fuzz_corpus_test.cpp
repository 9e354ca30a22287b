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

// The seeds made for a path reach it: the chooser's format, the hint line,
// the picture written once.
TEST(FuzzCorpus, SeedsReachTheirPaths) {
    checked::Sandbox box;
    ASSERT_TRUE(box.ready());
    const struct {
        const char* prefix;
        std::string shown;  // on the console; "FORMAT" stands for the name's part after the prefix
        int seeds;          // at least this many
    } paths[] = {
        {"seed-chosen_", "Format:FORMAT\n", 9},
        {"seed-hint_", "\nHint: the file is ", 4},
        {"seed-shared_picture", "Same picture as \"Bark\": loads Text_pBark\n", 2},
        {"seed-keyframer", "\nKEYS: ", 1},
    };
    const std::vector<std::string> names = corpusFiles();
    for (const auto& p : paths) {
        int seen = 0;
        for (const std::string& name : names) {
            if (name.rfind(p.prefix, 0) != 0) continue;
            SCOPED_TRACE(name);
            std::string bytes;
            ASSERT_TRUE(checked::readBytes(testutil::sourceDir() + "/fuzz/corpus/" + name, bytes));
            const checked::Outcome o = box.run(fuzzinput::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            std::string shown = p.shown;
            if (const std::size_t at = shown.find("FORMAT"); at != std::string::npos) {
                shown.replace(at, 6, name.substr(std::string(p.prefix).size()));
            }
            EXPECT_NE(o.console.find(shown), std::string::npos) << o.console;
            ++seen;
        }
        EXPECT_GE(seen, p.seeds) << p.prefix;
    }
}

}  // namespace
