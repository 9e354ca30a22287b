// The chunk walk: what is entered, what is skipped, and how it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_builder.h"
#include "test_util.h"

using namespace scene;

namespace {

const std::string kHead = "VORLA'0.1 3ds to N64 display list converter\n\nSRC:[in.3ds]\nDEST:[out.c]\n";
const std::string kError = "\n\n***Encountered an ERROR***\n";
const std::string kEof = "\nError: unexpected end of file\n";

struct WalkCase {
    const char* name;
    Bytes scene;
    std::string trace;  // console text after the echo
    int status;
};

Bytes concat(std::vector<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ChunkWalk, EntersSkipsAndEnds) {
    // A main chunk's header inside an unknown chunk shows whether that chunk
    // was entered: the main chunk prints its size line.
    const Chunk nestedMain = Chunk(kMain).withLength(99);
    const std::vector<WalkCase> cases = {
        {"unknown chunk skipped with its known sub-chunks",
         mainChunk({Chunk(0x1234, Bytes{1, 2, 3}, {nestedMain}), Chunk(0x0002, Bytes{3, 0, 0, 0})}).bytes(),
         "3ds size:31\n", 0},
        {"length 6 skips nothing", mainChunk({Chunk(0x0100), nestedMain}).bytes(),
         "3ds size:18\n3ds size:99\n", 0},
        {"known containers entered whatever their length",
         mainChunk({editor({nestedMain}).withLength(1), triMesh({}).withLength(0)}).bytes(),
         "3ds size:24\n3ds size:99\n", 0},
        {"main chunk echoes its length field as read; the file ends before it",
         Chunk(kMain).withLength(0x7fffffff).bytes(),
         "3ds size:2147483647\n\nError: the scene ends at 6 of the 2147483647 bytes its main chunk holds\n" + kError,
         1},
        {"keyframer ends the walk; nothing after it is read",
         concat({mainChunk({keyframer(), nestedMain}).bytes(), Bytes{1, 2, 3}}), "3ds size:18\n", 0},
        {"header cut after 1 byte", concat({mainChunk({}).bytes(), Bytes{0x02}}), "3ds size:6\n" + kEof + kError, 1},
        {"header cut after 5 bytes", concat({mainChunk({}).bytes(), Bytes{0x02, 0, 9, 0, 0}}),
         "3ds size:6\n" + kEof + kError, 1},
        {"skipped chunk reaching past the end", concat({mainChunk({}).bytes(), Chunk(0x0002).withLength(7).bytes()}),
         "3ds size:6\n" + kEof + kError, 1},
        {"skipped chunk of length 5", mainChunk({Chunk(0x0002).withLength(5)}).bytes(),
         "3ds size:12\n\nError: bad chunk length 5\n" + kError, 1},
        {"skipped chunk of length 0xffffffff", mainChunk({Chunk(0x0002).withLength(0xffffffffu)}).bytes(),
         "3ds size:12\n\nError: bad chunk length -1\n" + kError, 1},
        {"skipped chunk of length 0x7fffffff", mainChunk({Chunk(0x0002).withLength(0x7fffffffu)}).bytes(),
         "3ds size:12\n" + kEof + kError, 1},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("in.3ds"), c.scene));
        char previous[4096];
        ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        const testutil::RunResult r = testutil::runInProcess({"in.3ds", "out.c"});
        ASSERT_EQ(::chdir(previous), 0);
        EXPECT_EQ(r.console, kHead + c.trace);
        EXPECT_EQ(r.status, c.status);
    }
}

// A file that ends cleanly between chunks before its main chunk does (a
// download or copy cut short) fails, with what was written until then; a
// file longer than its main chunk is read as far as it goes, as before.
TEST(ChunkWalk, SceneShorterThanItsMainChunk) {
    std::vector<Chunk> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(meshObject("Obj" + std::to_string(i), {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2, 7}}));
    }
    const Bytes whole = mainChunk({editor(objects)}).bytes();
    const std::size_t objectBytes = objects[0].bytes().size();
    // The main and editor headers, then two of the four objects.
    const Bytes cut(whole.begin(), whole.begin() + 12 + 2 * static_cast<long>(objectBytes));
    const std::string cutMessage = "\nError: the scene ends at " + std::to_string(cut.size()) + " of the " +
                                   std::to_string(whole.size()) + " bytes its main chunk holds\n" + kError;
    struct Case {
        const char* name;
        Bytes scene;
        int status;
        std::string tail;  // the console's end
        bool sceneList;    // the C file ends with the scene list
    };
    const std::vector<Case> cases = {
        {"whole", whole, 0, "", true},
        {"cut at an object's boundary", cut, 1, cutMessage, false},
        {"trailing bytes after the main chunk", concat({whole, Chunk(0x0002, Bytes{1, 2, 3, 4}).bytes()}), 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("in.3ds"), c.scene));
        const testutil::RunResult r = testutil::runInProcess({dir.file("in.3ds"), dir.file("out.c")});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(testutil::endsWith(r.console, c.tail)) << r.console;
        EXPECT_EQ(r.console.find("Error") == std::string::npos, c.tail.empty()) << r.console;
        const std::string output = testutil::readFile(dir.file("out.c"));
        EXPECT_NE(output.find("Gfx Vtx_Obj1_dl[]"), std::string::npos);
        EXPECT_EQ(output.find("Gfx Wtx_out_dl[]") != std::string::npos, c.sceneList) << output;
        EXPECT_EQ(output.find("Vtx_Obj2") != std::string::npos, c.sceneList);
    }
}

}  // namespace
