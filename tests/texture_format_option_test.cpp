// -f:NAME, the texel format of every texture with -g.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_builder.h"
#include "test_util.h"

namespace {

TEST(TextureFormatOption, NamesAndTheNeedForG) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), scene::mainChunk({}).bytes()));
    const struct {
        std::vector<std::string> options;
        int status;
        std::string shown;  // a part of the console text
    } cases[] = {
        {{"-g:f3d", "-f:ci4"}, 0, "3ds size:6\n"},
        {{"-f:I4", "-g:f3dex2"}, 0, "3ds size:6\n"},
        {{"-g:f3dex", "-F:Auto"}, 0, "3ds size:6\n"},
        {{"-g:f3d", "-f:rgba16", "-f:auto"}, 0, "3ds size:6\n"},
        {{"-g:f3d", "-f:ci5"}, 2, "\nInvalid Parameter(-f:ci5)\n"},
        {{"-g:f3d", "-f:"}, 2, "\nInvalid Parameter(-f:)\n"},
        {{"-g:f3d", "-f"}, 2, "\nInvalid Parameter(-f)\n"},
        {{"-g:f3d", "-fci4"}, 2, "\nInvalid Parameter(-fci4)\n"},
        // Without -g, any -f is refused, auto included.
        {{"-f:ci4"}, 2, "\nInvalid Parameter(-f:ci4): -f needs -g\n"},
        {{"-f:auto"}, 2, "\nInvalid Parameter(-f:auto): -f needs -g\n"},
        // An unknown name is reported as such first.
        {{"-f:xyz"}, 2, "\nInvalid Parameter(-f:xyz)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(dir.file("in.3ds"));
        args.push_back(dir.file("out.c"));
        std::remove(dir.file("out.c").c_str());
        const testutil::RunResult run = testutil::runInProcess(args);
        const std::string label = c.options.back();
        EXPECT_EQ(run.status, c.status) << label;
        EXPECT_NE(run.console.find(c.shown), std::string::npos) << label << "\n" << run.console;
        EXPECT_EQ(testutil::fileExists(dir.file("out.c")), c.status == 0) << label;
        if (c.status != 0) {
            // Refused before the echo: no source line.
            EXPECT_EQ(run.console.find("SRC:"), std::string::npos) << label;
        }
    }
    // -q keeps the refusal.
    const testutil::RunResult quiet =
        testutil::runInProcess({"-q", "-f:i8", dir.file("in.3ds"), dir.file("out.c")});
    EXPECT_EQ(quiet.status, 2);
    EXPECT_NE(quiet.console.find("-f needs -g"), std::string::npos) << quiet.console;
}

}  // namespace
