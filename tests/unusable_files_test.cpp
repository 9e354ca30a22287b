// Files, as the program meets them when it runs as a process: destinations
// that cannot be created or written, sources and textures that are not
// readable files, and the promise that the program writes nothing but the
// destination it was given.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "image_builder.h"
#include "scene_builder.h"
#include "test_util.h"

namespace {

using testutil::endsWith;
using testutil::listing;
using testutil::readFile;
using testutil::runProcess;

const std::string kBanner = "VORLA'0.1 3ds to N64 display list converter\n";
const std::string kErrorLine = "\n\n***Encountered an ERROR***\n";

scene::Bytes boxScene(const std::string& textureName = "") {
    using namespace scene;
    std::vector<Chunk> editorChunks;
    if (!textureName.empty()) editorChunks.push_back(material("Skin", textureName));
    editorChunks.push_back(meshObject("Box", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2, 7}}));
    return sceneOf(std::move(editorChunks));
}

// Runs that fail before or at the files: the whole console after the echo,
// the status, and a directory left as it was.
TEST(FileProcess, UnusableSourcesAndDestinations) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), boxScene()));
    ASSERT_TRUE(scene::writeFile(dir.file("empty.3ds"), {}));
    ASSERT_EQ(::mkdir(dir.file("folder.3ds").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.c").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("in.3ds", dir.file("link.c").c_str()), 0);
    ASSERT_EQ(::link(dir.file("in.3ds").c_str(), dir.file("hard.c").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere.3ds", dir.file("dangling.3ds").c_str()), 0);
    const std::string scene = readFile(dir.file("in.3ds"));
    const std::set<std::string> before = listing(dir.path());

    struct Case {
        std::string source, destination, message;
        int status;
    };
    const std::string same = "\nError: source and destination are the same file\n";
    const std::vector<Case> cases = {
        {"folder.3ds", "out.c", "\nHey, no file!!!\n", 2},
        {"dangling.3ds", "out.c", "\nHey, no file!!!\n", 2},
        {"empty.3ds", "out.c", "\nHey, that ain't no 3ds file!!\n", 2},
        {"in.3ds", "in.3ds", same, 2},
        {"in.3ds", "./in.3ds", same, 2},
        {"in.3ds", "link.c", same, 2},
        {"in.3ds", "hard.c", same, 2},
        {"in.3ds", "no/such/dir/out.c", "\nError \"no/such/dir/out.c\" can't be created\n", 1},
        {"in.3ds", "in.3ds/out.c", "\nError \"in.3ds/out.c\" can't be created\n", 1},
        {"in.3ds", "folder.c", "\nError \"folder.c\" can't be created\n", 1},
        {"in.3ds", "", "\nError \"\" can't be created\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.destination);
        const testutil::RunResult r = runProcess(testutil::vorlaBinary(), {c.source, c.destination}, dir.path());
        EXPECT_EQ(r.console, kBanner + "\nSRC:[" + c.source + "]\nDEST:[" + c.destination + "]\n" + c.message);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(listing(dir.path()), before);
        EXPECT_EQ(readFile(dir.file("in.3ds")), scene);
    }
}

// A named pipe that nothing writes into, as the source or as a texture:
// the run must not wait for a writer. Nothing can be read from it, so it
// counts as an empty file.
TEST(FileProcess, NamedPipesAreNotWaitedFor) {
    testutil::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.3ds").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.bmp").c_str(), 0644), 0);
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), boxScene("pipe.bmp")));

    testutil::RunResult r = runProcess(testutil::vorlaBinary(), {"pipe.3ds", "out.c"}, dir.path(), 5);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(endsWith(r.console, "\nHey, that ain't no 3ds file!!\n")) << r.console;

    r = runProcess(testutil::vorlaBinary(), {"in.3ds", "out.c"}, dir.path(), 5);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(endsWith(r.console, "Filename:pipe.bmp\n\nError \"PIPE.BMP\" is wrong Ver.\n\nHint: the file is empty\nDim:0,0\n" + kErrorLine))
        << r.console;
}

// A destination that opens but takes no bytes: the run says so and fails.
TEST(FileProcess, DestinationThatCannotBeWritten) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), boxScene()));
    const testutil::RunResult r = runProcess(testutil::vorlaBinary(), {"in.3ds", "/dev/full"}, dir.path());
    EXPECT_TRUE(endsWith(r.console, "\nError \"/dev/full\" can't be written\n")) << r.console;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"in.3ds"});
}

// A texture the scene names that is no readable file: the reader's message,
// the error line, status 1, and the destination keeps what was written.
TEST(FileProcess, TexturesThatCannotBeRead) {
    testutil::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("dir.bmp").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("dir.cel").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("gone.bmp", dir.file("dangling.bmp").c_str()), 0);
    ASSERT_EQ(::symlink("gone.cel", dir.file("dangling.cel").c_str()), 0);
    struct Case {
        std::string texture, message;
    };
    const std::vector<Case> cases = {
        {"dir.bmp", "Filename:dir.bmp\n\nError \"DIR.BMP\" can't be located\nDim:0,0\n"},
        {"dir.cel", "Filename:dir.cel\n<CEL Fmt>\n\nError \"DIR.CEL\" can't be located\nDim:0,0\n"},
        {"dangling.bmp", "Filename:dangling.bmp\n\nError \"DANGLING.BMP\" can't be located\nDim:0,0\n"},
        {"dangling.cel", "Filename:dangling.cel\n<CEL Fmt>\n\nError \"DANGLING.CEL\" can't be located\nDim:0,0\n"},
        {"missing.bmp", "Filename:missing.bmp\n\nError \"MISSING.BMP\" can't be located\nDim:0,0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), boxScene(c.texture)));
        const std::set<std::string> before = listing(dir.path());
        const testutil::RunResult r = runProcess(testutil::vorlaBinary(), {"in.3ds", "out.c"}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(endsWith(r.console, c.message + kErrorLine)) << r.console;
        std::set<std::string> expected = before;
        expected.insert("out.c");
        EXPECT_EQ(listing(dir.path()), expected);
        // The array's opening lines were written before the reader failed.
        const std::string out = readFile(dir.file("out.c"));
        EXPECT_TRUE(endsWith(out, "unsigned short Text_Skin[] VORLA_ALIGN8 = {\n")) << out;
        ASSERT_EQ(::unlink(dir.file("out.c").c_str()), 0);
    }
}

// A whole conversion with a texture writes the destination and nothing else,
// and reads the scene and the texture without changing them.
TEST(FileProcess, ConversionWritesOnlyTheDestination) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), boxScene("skin.bmp")));
    ASSERT_TRUE(scene::writeFile(dir.file("skin.bmp"), image::bmp(4, 4, [](int x, int) { return image::Rgb{static_cast<uint8_t>(x * 60), 9, 200}; })));
    ASSERT_TRUE(scene::writeFile(dir.file("out.c"), scene::Bytes(100000, 'x')));  // emptied first
    const std::string scene = readFile(dir.file("in.3ds")), texture = readFile(dir.file("skin.bmp"));
    const testutil::RunResult r = runProcess(testutil::vorlaBinary(), {"-r", "in.3ds", "out.c"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"in.3ds", "skin.bmp", "out.c"}));
    EXPECT_EQ(readFile(dir.file("in.3ds")), scene);
    EXPECT_EQ(readFile(dir.file("skin.bmp")), texture);
    const std::string out = readFile(dir.file("out.c"));
    EXPECT_EQ(out.find("xxxxxxxx"), std::string::npos);
    EXPECT_NE(out.find("unsigned short Text_Skin[] VORLA_ALIGN8 = {\n"), std::string::npos);
    EXPECT_TRUE(endsWith(out, "};\n\n") || endsWith(out, "}\n"));
}

}  // namespace
