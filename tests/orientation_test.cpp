// Mirroring by the scale options and the axis swap, and the extent that
// tells a mesh too small for whole-number vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/orientation.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A mesh counts as mirrored when exactly one of two things holds: the product of the three factors
// is negative, or the axes are swapped. For "-r -sz:-1" the product is -1 and the swap is on, so
// the two cancel and the expected result is false.
TEST(MirrorsMesh, NegativeProductDiffersFromTheAxisSwap) {
    const struct {
        const char* options;
        float x, y, z;
        bool swap, mirrored;
    } cases[] = {
        {"none", 1, 1, 1, false, false},
        {"-s:2", 2, 2, 2, false, false},
        {"-sx:-1", -1, 1, 1, false, true},
        {"-sz:-0.5", 1, 1, -0.5f, false, true},
        {"-sx:-1 -sy:-1", -1, -1, 1, false, false},
        {"-s:-1", -1, -1, -1, false, true},
        {"-r", 1, 1, 1, true, true},
        {"-r -sz:-1", 1, 1, -1, true, false},
        {"-r -s:-1", -1, -1, -1, true, false},
        {"-r -sx:-1 -sy:-1", -1, -1, 1, true, true},
        // A zero product is not negative, -0 included.
        {"-sx:0", 0, 1, 1, false, false},
        {"-sx:0 -sy:-1", 0, -1, 1, false, false},
        {"-sx:-0", -0.0f, 1, 1, false, false},
        {"-r -sx:0 -sy:-1", 0, -1, 1, true, true},
        // Factors whose float product would underflow to -0 or overflow.
        {"tiny", -1e-30f, 1e-30f, 1e-30f, false, true},
        {"huge", -1e30f, 1e30f, -1e30f, false, false},
        {"infinite", -kInf, 1, 1, false, true},
        {"NaN", kNaN, -1, 1, false, false},
        {"-r NaN", -1, kNaN, 1, true, true},
    };
    for (const auto& c : cases) {
        // In the two NaN rows the product is NaN, which is not negative, so the swap alone
        // decides: false without it, true with it. The option text is only a label for failures;
        // the factors are passed as numbers.
        EXPECT_EQ(vorla::mirrorsMesh(c.x, c.y, c.z, c.swap), c.mirrored) << c.options;
    }
}

struct V {
    float x, y, z;
};

// The side is the widest of the three per-axis ranges, not a diagonal: "height largest" runs from
// -1 to 9 in y, giving 10. The rows expect a collapse only with at least three vertices and a side
// below 16, so "two close" with side 1 does not collapse while three equal points with side 0 do.
TEST(MeshExtent, LargestSideAndWhetherTheMeshCollapses) {
    const struct {
        const char* label;
        std::vector<V> vertices;
        float side;
        bool collapses;
    } cases[] = {
        {"none", {}, 0.0f, false},
        {"one", {{3, 4, 5}}, 0.0f, false},
        {"two close", {{0, 0, 0}, {1, 1, 1}}, 1.0f, false},
        {"metres", {{0, 0, 0}, {1.8f, 0, 0}, {0, 0.5f, 0.3f}}, 1.8f, true},
        {"height largest", {{0, -1, 0}, {2, 9, 0}, {1, 0, 3}}, 10.0f, true},
        {"depth largest", {{-20, -20, -20}, {-19, -19, -19}, {-18, -18, -5}}, 15.0f, true},
        {"just below 16", {{0, 0, 0}, {15.999f, 0, 0}, {0, 0, 0}}, 15.999f, true},
        {"exactly 16", {{0, 0, 0}, {0, 16, 0}, {0, 0, 0}}, 16.0f, false},
        {"game units", {{-100, 0, 0}, {100, 0, 0}, {0, 0, 0}}, 200.0f, false},
        {"three equal points", {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}, 0.0f, true},
        // NaN components are left out, the vertex still counts.
        {"NaN left out", {{kNaN, 0, 0}, {kNaN, 100, 0}, {5, 0, 0}}, 100.0f, false},
        {"NaN, small rest", {{kNaN, 0, 0}, {1, kNaN, 0}, {5, 2, kNaN}}, 4.0f, true},
        {"all NaN", {{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}}, 0.0f, true},
        {"infinite side", {{-kInf, 0, 0}, {kInf, 0, 0}, {0, 0, 0}}, kInf, false},
        {"infinite ends equal", {{kInf, 0, 0}, {kInf, 1, 0}, {kInf, 0, 0}}, 1.0f, true},
    };
    for (const auto& c : cases) {
        // The extent accumulates over its add calls, so each case needs a new one.
        vorla::MeshExtent extent;
        for (const V& v : c.vertices) extent.add(v.x, v.y, v.z);
        EXPECT_EQ(extent.vertexCount(), c.vertices.size()) << c.label;
        // The comparison is exact, which also lets an infinite side match. For "NaN, small rest" x
        // runs from 1 to 5 and y from 0 to 2, so the side is 4. In "infinite ends equal" x must
        // contribute nothing, although infinity minus infinity is NaN, leaving the 1 from y.
        EXPECT_EQ(extent.largestSide(), c.side) << c.label;
        EXPECT_EQ(extent.collapses(), c.collapses) << c.label;
    }
}

}  // namespace
