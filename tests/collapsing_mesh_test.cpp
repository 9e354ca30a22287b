// Vertex coordinates are written as whole numbers: a mesh that, centred,
// scaled and swapped, fits within less than 16 units is warned about right
// after its vertex count. Its vertices are written as before: the hand-worked
// files of mesh_scene_test, whose door is such a mesh, did not change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/run.h"
#include "scene_builder.h"
#include "test_util.h"

using namespace scene;

namespace {

std::string collapseWarning(const std::string& object, const std::string& side) {
    return "\nWarning \"" + object + "\" spans only " + side +
           " units and loses its shape in whole-number vertices; scale the scene with -s\n";
}

// A box of side `side` with one corner at `low`, as a metre-scale export has them.
std::vector<V3> box(float side, float low = 0.0f) {
    const float h = low + side;
    return {{low, low, low}, {h, low, low}, {h, h, low}, {low, h, low}, {low, low, h}, {h, low, h}, {h, h, h}, {low, h, h}};
}
const std::vector<Tri> kBoxFaces{{0, 2, 1, 7}, {0, 3, 2, 7}, {4, 5, 6, 7}, {4, 6, 7, 7}};

struct CollapseCase {
    const char* label;
    std::string object;
    std::vector<V3> vertices;
    std::vector<std::string> options;
    std::string side;  // as the warning prints it; empty: no warning
};

TEST(CollapsingMesh, WarnedAfterItsVertexCountExactlyWhenItsPlacedBoxIsBelow16Units) {
    const float nan = NAN;
    const std::vector<CollapseCase> cases = {
        {"metre-scale box", "Crate", box(1.0f, 40.5f), {}, "1.000000"},
        {"centred, still small", "Crate", box(1.0f, 40.5f), {"-c"}, "1.000000"},
        {"scaled to game units", "Crate", box(1.0f, 40.5f), {"-s:100"}, ""},
        {"one axis stretched", "Crate", box(1.0f, 40.5f), {"-sz:20"}, ""},
        {"axes swapped and mirrored", "Crate", box(0.25f), {"-r", "-sx:-2"}, "0.500000"},
        {"just below 16", "Crate", box(15.5f), {}, "15.500000"},
        {"exactly 16", "Crate", box(16.0f), {}, ""},
        {"a NaN component left out", "Crate", {{0, 0, 0}, {nan, 3, 0}, {2, 0, 0}}, {}, "3.000000"},
        {"two vertices are no shape", "Pair", {{0, 0, 0}, {1, 0, 0}}, {}, ""},
        {"a waypoint draws nothing", "#lamp", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, ""},
    };
    testutil::TempDir dir;
    for (const CollapseCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Tri> faces;
        for (const Tri& f : kBoxFaces) {
            if (f.a < c.vertices.size() && f.b < c.vertices.size() && f.c < c.vertices.size()) faces.push_back(f);
        }
        const Bytes bytes = mainChunk({editor({meshObject(c.object, c.vertices, faces)}), keyframer()}).bytes();
        ASSERT_TRUE(writeFile(dir.file("in.3ds"), bytes));
        std::vector<std::string> args = c.options;
        args.push_back(dir.file("in.3ds"));
        args.push_back(dir.file("out.c"));
        const testutil::RunResult run = testutil::runInProcess(args);
        EXPECT_EQ(run.status, 0) << run.console;
        const std::string count = "Creating " + std::to_string(c.vertices.size()) + " VTXS:\n";
        if (c.side.empty()) {
            EXPECT_EQ(run.console.find("spans only"), std::string::npos) << run.console;
        } else {
            const std::string warning = collapseWarning(c.object, c.side);
            EXPECT_NE(run.console.find(count + warning), std::string::npos) << run.console;
            EXPECT_EQ(run.console.find(warning), run.console.rfind(warning)) << "warned once";
        }
    }
}

}  // namespace
