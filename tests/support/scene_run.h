// One conversion of a scene written by the test: the scene goes to
// dir/in.3ds, the C file to dir/out.c, the run happens in this process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_builder.h"
#include "test_util.h"

namespace testutil {

struct Converted {
    int status = -1;
    std::string console;
    std::string output;  // the C file's text ("" when there is none)
    std::string path;    // where the C file is
};

// `options` come before the two file names.
inline Converted convertScene(const TempDir& dir, const scene::Bytes& bytes, std::vector<std::string> options) {
    EXPECT_TRUE(scene::writeFile(dir.file("in.3ds"), bytes));
    options.push_back(dir.file("in.3ds"));
    options.push_back(dir.file("out.c"));
    const RunResult run = runInProcess(options);
    return Converted{run.status, run.console, readFile(dir.file("out.c")), dir.file("out.c")};
}

}  // namespace testutil
