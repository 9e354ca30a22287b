// Vertex lists: the transform of mesh vertices, the waypoint average, the
// per-object limit and truncated payloads.
#include <cmath>
#include <gtest/gtest.h>

#include "handler_harness.h"

using namespace scene;

namespace {

// One vertex list with the options it is read under and the vertices that must result. As the
// cases use them, bit 0x01 of optionFlags centres the mesh, 0x02 applies sx and 0x08 applies sz;
// swap is a separate switch that exchanges y and z.
struct TransformCase {
    const char* label;
    uint8_t optionFlags;
    float sx, sy, sz;
    bool swap;
    std::vector<V3> in;
    std::vector<V3> expected;
    // Compared as part of the whole console text, so a case that leaves it empty also checks that
    // no warning is printed.
    std::string warning = "";  // the console's lines after the trace
};

class VertexTransform : public ::testing::TestWithParam<TransformCase> {};

// Sets the options straight in the conversion state and calls the reader on a single chunk, so no
// command line or surrounding scene takes part. The name must not start with '#', or the list
// would be read as a waypoint.
TEST_P(VertexTransform, StoresTransformedVerticesInSinglePrecision) {
    const TransformCase& c = GetParam();
    harness::Harness h;
    vorla::ConversionState& st = h.st();
    std::strcpy(st.object.name, "Mesh");
    st.options.flags = c.optionFlags;
    st.options.scaleX = c.sx;
    st.options.scaleY = c.sy;
    st.options.scaleZ = c.sz;
    st.options.swapAxes = c.swap;

    // A 16-bit count, then three 4-byte floats per vertex: 38 for three vertices.
    EXPECT_EQ(h.call(vorla::readVertexList, vertexList(c.in)), 2 + 12 * c.in.size());

    EXPECT_EQ(st.object.vertexCount, c.in.size());
    // Bit 0x01 records that the object's vertex list was read; the failing lists further down must
    // leave it clear.
    EXPECT_EQ(st.object.flags & 0x01, 0x01);
    EXPECT_EQ(h.console(), "Creating " + std::to_string(c.in.size()) + " VTXS:\n" + c.warning);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        // Exact: every step is single precision, to the bit.
        EXPECT_EQ(st.tables.vertices[i].x, c.expected[i].x) << i;
        EXPECT_EQ(st.tables.vertices[i].y, c.expected[i].y) << i;
        EXPECT_EQ(st.tables.vertices[i].z, c.expected[i].z) << i;
    }
    EXPECT_EQ(st.registry.storedWaypoints, 0);
}

// scaleEachAxisAndSwap fixes the order of the steps: {1, 2, 3} is scaled to {2, 6, 12} and then
// swapped to {2, 12, 6}, while swapping first would give {2, 9, 8}. In centreThenScale the average
// is {1, 2, 3}, so the offsets are -1, -2, -3 and 1, 2, 3 before the factor 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, VertexTransform,
    ::testing::Values(
        TransformCase{"noOptions", 0, 1, 1, 1, false, {{1.5f, -2, 3}}, {{1.5f, -2, 3}}},
        TransformCase{"swapOnly", 0, 1, 1, 1, true, {{1, 2, 3}}, {{1, 3, 2}}},
        TransformCase{"scaleEachAxisAndSwap", 0x0E, 2, 3, 4, true, {{1, 2, 3}}, {{2, 12, 6}}},
        TransformCase{"oneAxisScaled", 0x02, 0.5f, 1, 1, false, {{3, 3, 3}}, {{1.5f, 3, 3}}},
        TransformCase{"mirrorZ", 0x08, 1, 1, -1, false, {{1, 2, 3}}, {{1, 2, -3}}},
        TransformCase{"centreThenScale", 0x0F, 10, 10, 10, false, {{0, 0, 0}, {2, 4, 6}},
                      {{-10, -20, -30}, {10, 20, 30}}},
        // The sum is a float: 16777216 + 1 + 1 stays 16777216, the average is
        // 5592405.5, and 16777216 - 5592405.5 rounds to 11184810.
        TransformCase{"centreSumsInSinglePrecision", 0x01, 1, 1, 1, false,
                      {{16777216.0f, 0, 0}, {1, 0, 0}, {1, 0, 0}},
                      {{11184810.0f, 0, 0}, {-5592404.5f, 0, 0}, {-5592404.5f, 0, 0}},
                      "\nWarning \"Mesh\" has 3 vertices outside -32768..32767; they are clamped\n"}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.label); });

// An empty list has no average to centre on, hence the message with flag 0x01. Either way the list
// counts as read and the walk goes on.
TEST(VertexList, ZeroVerticesWarnOnlyWhenCentring) {
    for (const uint8_t flags : {uint8_t{0}, uint8_t{1}}) {
        harness::Harness h;
        h.st().options.flags = flags;
        h.call(vorla::readVertexList, vertexList({}));
        const std::string expected = flags ? "Creating 0 VTXS:\n********Somethingz Wrong here***********\n"
                                           : "Creating 0 VTXS:\n";
        EXPECT_EQ(h.console(), expected);
        EXPECT_EQ(h.st().object.flags & 0x01, 0x01);
        EXPECT_EQ(h.st().walk.failed, false);
    }
}

struct WaypointCase {
    const char* label;
    std::vector<V3> in;
    V3 expected;
    const char* console;
};

class WaypointVertices : public ::testing::TestWithParam<WaypointCase> {};

// The leading '#' in the name selects the waypoint path. With two waypoints already stored, the
// new one must land at index 2, the object must remember that index, and the count must become 3.
TEST_P(WaypointVertices, AppendTheirAverageUntransformed) {
    const WaypointCase& c = GetParam();
    harness::Harness h;
    vorla::ConversionState& st = h.st();
    std::strcpy(st.object.name, "#Lamp");
    st.options.flags = 0x0F;  // -c -s:10 -r: none of them applies to a waypoint
    st.options.scaleX = st.options.scaleY = st.options.scaleZ = 10.0f;
    st.options.swapAxes = true;
    // A marker in the first mesh slot; it would change if the waypoint's vertices were written to
    // the mesh table.
    st.tables.vertices[0] = vorla::Vec3f{7, 8, 9};
    st.registry.storedWaypoints = 2;

    h.call(vorla::readVertexList, vertexList(c.in));

    EXPECT_EQ(h.console(), c.console);
    EXPECT_EQ(st.registry.storedWaypoints, 3);
    EXPECT_EQ(st.object.waypoint, 2);
    EXPECT_EQ(st.tables.waypoints[2].x, c.expected.x);
    EXPECT_EQ(st.tables.waypoints[2].y, c.expected.y);
    EXPECT_EQ(st.tables.waypoints[2].z, c.expected.z);
    EXPECT_EQ(st.tables.vertices[0].x, 7.0f) << "the mesh table is left alone";
    EXPECT_EQ(st.object.vertexCount, c.in.size());
    EXPECT_EQ(st.object.flags & 0x01, 0x01);
}

// An empty list still stores a waypoint, at the origin. In singlePrecisionSum the float sum stays
// 16777216 and a third of it rounds to 5592405.5; an exact sum of 16777218 would give 5592406.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaypointVertices,
    ::testing::Values(
        WaypointCase{"average", {{1, 2, 3}, {3, 4, 5}}, {2, 3, 4}, "Creating 2 VTXS:\n"},
        WaypointCase{"none", {}, {0, 0, 0}, "Creating 0 VTXS:\n********Somethingz Wrong here***********\n"},
        WaypointCase{"singlePrecisionSum", {{16777216.0f, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {5592405.5f, 0, 0},
                     "Creating 3 VTXS:\n"}),
    [](const ::testing::TestParamInfo<WaypointCase>& info) { return std::string(info.param.label); });

TEST(VertexList, FiveHundredThirteenthWaypointIsAnError) {
    harness::Harness h;
    vorla::ConversionState& st = h.st();
    std::strcpy(st.object.name, "#Tree");
    // Fills the table by its count alone, so the next waypoint is the first one past the limit.
    st.registry.storedWaypoints = 512;
    h.call(vorla::readVertexList, vertexList({{1, 1, 1}}));
    EXPECT_EQ(h.console(), "Creating 1 VTXS:\n\nScene has too many waypoints (MAX:512)\n");
    EXPECT_EQ(st.walk.failed, true);
    EXPECT_EQ(st.registry.storedWaypoints, 512);
    // No index is assigned when the waypoint is refused.
    EXPECT_EQ(st.object.waypoint, -1);
    EXPECT_EQ(st.object.flags & 0x01, 0);
}

TEST(VertexList, TruncatedPayloadIsAnErrorAndStoresNothing) {
    harness::Harness h;
    vorla::ConversionState& st = h.st();
    st.tables.vertices[1] = vorla::Vec3f{5, 5, 5};
    // The count claims three vertices but the payload holds two. The marker 5 in slot 1 would
    // become 2 if the complete vertices were stored before the shortage is noticed.
    Chunk chunk = vertexList({{1, 1, 1}, {2, 2, 2}}, 3);
    h.call(vorla::readVertexList, chunk);
    EXPECT_EQ(h.console(), "Creating 3 VTXS:\n\nError: unexpected end of file\n");
    EXPECT_EQ(st.walk.failed, true);
    EXPECT_EQ(st.tables.vertices[1].x, 5.0f);
    EXPECT_EQ(st.object.flags & 0x01, 0);

    // A fresh harness, because the first one's walk has already failed. Here the chunk's length of
    // 7 leaves one byte after the 6-byte header, so the count itself cannot be read and no
    // "Creating" line appears.
    harness::Harness cut;
    cut.call(vorla::readVertexList, Bytes{0x10, 0x41, 7, 0, 0, 0, 1});  // one byte of the count
    EXPECT_EQ(cut.console(), "\nError: unexpected end of file\n");
    EXPECT_EQ(cut.st().walk.failed, true);
}

}  // namespace
