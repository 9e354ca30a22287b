// Converting over an existing file, longer or shorter, leaves exactly what a
// conversion into a new file writes, also when the walk stops at an error.
#include <gtest/gtest.h>

#include <string>

#include "scene_builder.h"
#include "test_util.h"

namespace {

using namespace scene;

struct OverwriteCase {
    const char* what;
    Bytes sceneBytes;
    std::size_t oldSize;  // bytes the destination holds before the run
};

Bytes goodScene() {
    return mainChunk({editor({meshObject("Box", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2, 7}})}),
                      keyframer()})
        .bytes();
}

// The editor chunk claims more bytes than the file holds: the walk ends with
// the error line.
Bytes damagedScene() {
    Bytes bytes = mainChunk({editor({Chunk(0x1234, Bytes(40, 1)).withLength(5000)})}).bytes();
    return bytes;
}

TEST(OutputFile, OverwritingEqualsWritingANewFile) {
    const OverwriteCase cases[] = {
        {"longer old file", goodScene(), 300000},
        {"shorter old file", goodScene(), 10},
        {"empty old file", goodScene(), 0},
        {"damaged scene over a longer file", damagedScene(), 300000},
    };
    for (const OverwriteCase& c : cases) {
        testutil::TempDir dir;
        const std::string source = dir.file("scene.3ds");
        const std::string destination = dir.file("scene.c");
        ASSERT_TRUE(writeFile(source, c.sceneBytes));

        const testutil::RunResult fresh = testutil::runInProcess({source, destination});
        const std::string expected = testutil::readFile(destination);
        ASSERT_FALSE(expected.empty()) << c.what;

        testutil::writeText(destination, std::string(c.oldSize, 'X'));
        const testutil::RunResult again = testutil::runInProcess({source, destination});
        EXPECT_EQ(again.status, fresh.status) << c.what;
        EXPECT_EQ(again.console, fresh.console) << c.what;
        const std::string written = testutil::readFile(destination);
        EXPECT_EQ(written.size(), expected.size()) << c.what;
        EXPECT_TRUE(written == expected) << c.what;
    }
}

}  // namespace
