// Waypoint positions moved like mesh vertices: scaled and swapped by the
// options, never centred, then truncated into the call's arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "geometry/waypoint_transform.h"
#include "handler_harness.h"

namespace {

struct Options {
    uint8_t flags;  // bit 0 -c, bits 1..3 a scale given for x, y, z
    float sx, sy, sz;
    bool swap;
};

std::string show(const vorla::WaypointArguments& a) {
    return std::to_string(a.first) + "," + std::to_string(a.second) + "," + std::to_string(a.third);
}

TEST(WaypointTransform, ScaledAndSwappedLikeAVertexNeverCentred) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const vorla::Vec3f door{10.7f, -3.2f, 5.9f};
    const struct {
        const char* what;
        Options options;
        vorla::Vec3f average;
        const char* arguments;  // the call's x, z, y
    } cases[] = {
        {"no option: as without the transform", {0, 1, 1, 1, false}, door, "10,5,-3"},
        {"-s:2", {0x0E, 2, 2, 2, false}, door, "21,11,-6"},
        {"-sx:0.5", {0x02, 0.5f, 1, 1, false}, door, "5,5,-3"},
        {"-r", {0, 1, 1, 1, true}, door, "10,-3,5"},
        {"-r -s:2", {0x0E, 2, 2, 2, true}, door, "21,-6,11"},
        {"-r -sz:-1", {0x08, 1, 1, -1, true}, door, "10,-3,-5"},
        {"-c: no effect", {0x01, 1, 1, 1, false}, door, "10,5,-3"},
        {"-c -s:2: the scale only", {0x0F, 2, 2, 2, false}, door, "21,11,-6"},
        // 0.7f x 10 is 6.99999988 exactly, 7 once rounded to single precision.
        {"single-precision product", {0x0E, 10, 10, 10, false}, {0.7f, 0.0f, 0.0f}, "7,0,0"},
        {"NaN is 0, overflow saturates", {0x0E, 2, 2, 2, false}, {nan, 2e9f, -2e9f}, "0,-2147483648,2147483647"},
    };
    for (const auto& c : cases) {
        harness::Harness h;
        vorla::ConversionState& st = h.st();
        st.options.flags = c.options.flags;
        st.options.scaleX = c.options.sx;
        st.options.scaleY = c.options.sy;
        st.options.scaleZ = c.options.sz;
        st.options.swapAxes = c.options.swap;
        const vorla::Vec3f at = vorla::transformPosition(c.average, vorla::axisTransformOf(st));
        EXPECT_EQ(show(vorla::waypointArguments(at)), c.arguments) << c.what;
    }
}

}  // namespace
