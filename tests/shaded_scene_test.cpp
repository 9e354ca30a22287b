// Whole conversions of the scene as it was modelled: vertex coordinates that
// do not fit the 16-bit range said so, and with -g normals made within
// smoothing groups, texture coordinates moved into the console's range and
// object positions kept with -c.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_builder.h"
#include "scene_run.h"
#include "test_util.h"

namespace {

using scene::Bytes;
using scene::Chunk;
using scene::Tri;
using scene::UV;
using scene::V3;
using testutil::Converted;
using testutil::convertScene;

Bytes sceneOf(std::vector<Chunk> editorChunks) {
    return scene::mainChunk({scene::editor(std::move(editorChunks)), scene::keyframer()}).bytes();
}

// A mesh with a vertex outside -32768..32767 once placed is said so right
// after its vertex trace (after the collapse warning when both apply), with
// and without -g, also under -q; the array keeps the clamped numbers.
TEST(CoordinateRange, VerticesOutsideTheRangeAreWarnedOf) {
    const std::vector<Tri> face{{0, 1, 2}};
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<V3> vertices;
        int clamped;  // 0: no warning
        bool collapses;
    } cases[] = {
        {"inside", {}, {{-32768.9f, 0, 0}, {32767.9f, 0, 0}, {0, 100, 0}}, 0, false},
        {"one component", {}, {{32768, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 1, false},
        {"all three of one vertex count once", {"-g:f3d"}, {{-40000, 40000, 1e30f}, {0, 0, 0}, {0, 100, 0}}, 1, false},
        {"scaled out", {"-s:100"}, {{400, 0, 0}, {-400, 0, 0}, {0, 1, 0}}, 2, false},
        {"scaled out with -g", {"-g:f3dex2", "-s:100"}, {{400, 0, 0}, {-400, 0, 0}, {0, 1, 0}}, 2, false},
        {"centred back in", {"-c"}, {{40000, 0, 0}, {40010, 0, 0}, {40000, 100, 0}}, 0, false},
        {"not a number", {}, {{NAN, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 1, false},
        {"collapsing too", {"-q"}, {{40000, 0, 0}, {40001, 0, 0}, {40000, 1, 0}}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        const Converted run = convertScene(dir, sceneOf({scene::meshObject("Far", c.vertices, face)}), c.options);
        ASSERT_EQ(run.status, 0) << run.console;
        const std::string warning =
            "\nWarning \"Far\" has " + std::to_string(c.clamped) + " vertices outside -32768..32767; they are clamped\n";
        const std::size_t at = run.console.find(" vertices outside -32768..32767");
        if (c.clamped == 0) {
            EXPECT_EQ(at, std::string::npos) << run.console;
            continue;
        }
        std::string expected = warning;
        if (c.collapses) {
            expected = "\nWarning \"Far\" spans only 1.000000 units and loses its shape in whole-number vertices; scale "
                       "the scene with -s\n" + warning;
        }
        const bool quiet = c.options.size() == 1 && c.options[0] == "-q";
        if (!quiet) expected = "Creating 3 VTXS:\n" + expected + "Locals:\n";
        EXPECT_NE(run.console.find(expected), std::string::npos) << run.console;
    }
}

}  // namespace
