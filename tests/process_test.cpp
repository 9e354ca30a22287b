// The program as a process: whole console text, exit status and output file.
#include <gtest/gtest.h>

#include <string>

#include "scene_builder.h"
#include "test_util.h"

namespace {

// Pins the whole console text and the start of the output, so a change to even one banner
// character fails here.
TEST(Process, EmptySceneConvertsToTheHeaderAndStatusZero) {
    testutil::TempDir dir;
    // An empty editor chunk inside the main chunk is two bare 6-byte headers, which gives the "3ds
    // size:12" expected below.
    scene::writeFile(dir.file("empty.3ds"), scene::mainChunk({scene::editor({})}).bytes());
    // The file names are relative to the run directory, so the console echoes them without the
    // temporary path.
    const testutil::RunResult r =
        testutil::runProcess(testutil::vorlaBinary(), {"-r", "empty.3ds", "-p:lv1_", "empty_scene.c"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console,
              "VORLA'0.1 3ds to N64 display list converter\n"
              "\nSRC:[empty.3ds]\nDEST:[empty_scene.c]\nPREFIX:[lv1_]\nRotate Mesh (-90)\n"
              "3ds size:12\n");
    // The banner takes 207 bytes, its file name line included, and the alignment macro block 128;
    // a longer output name would shift the cut. What follows these 335 bytes is not compared.
    const std::string header = testutil::readFile(dir.file("empty_scene.c")).substr(0, 207 + 128);
    EXPECT_EQ(header,
              "//////////////////////////////////////////////////\n"
              "/// VORLA 3ds to N64 converter 4/4/1999 5:41pm ///\n"
              "/// empty_scene.c //////////////////////////////////\n"
              "//////////////////////////////////////////////////\n"
              "\n"
              "#ifndef VORLA_ALIGN8\n"
              "#ifdef __GNUC__\n"
              "#define VORLA_ALIGN8 __attribute__((aligned(8)))\n"
              "#else\n"
              "#define VORLA_ALIGN8\n"
              "#endif\n"
              "#endif\n"
              "\n");
}

TEST(Process, ExitStatuses) {
    testutil::TempDir dir;
    scene::writeFile(dir.file("in.3ds"), scene::mainChunk({}).bytes());
    // The header declares 20 bytes, low byte first, but the file ends after 7.
    scene::writeFile(dir.file("cut.3ds"), {0x4D, 0x4D, 20, 0, 0, 0, 0x02});
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 1 covers a truncated scene and an output directory that does not exist; status 2
    // covers refused arguments, an absent input and an output equal to the input.
    for (const Case& c : {Case{{"in.3ds", "out.c"}, 0}, Case{{"cut.3ds", "out.c"}, 1},
                          Case{{"in.3ds", "missing/out.c"}, 1}, Case{{"-z", "in.3ds", "out.c"}, 2},
                          Case{{"-s", "in.3ds", "out.c"}, 2}, Case{{"in.3ds"}, 2},
                          Case{{"nothing.3ds", "out.c"}, 2}, Case{{"in.3ds", "in.3ds"}, 2}}) {
        EXPECT_EQ(testutil::runProcess(testutil::vorlaBinary(), c.args, dir.path()).status, c.status)
            << c.args[0] << " " << c.args.back();
    }
}

}  // namespace
