// Mapping coordinates: clamping, the run's counters and the object flag.
#include <cmath>
#include <gtest/gtest.h>

#include "handler_harness.h"

using namespace scene;

namespace {

struct ClampCase {
    const char* label;
    UV in;
    UV stored;
    // Components changed by the clamp, so 0 to 2 for one pair.
    uint32_t bad;
};

class MapClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(MapClamp, ClampsEachComponentAndCountsIt) {
    const ClampCase& c = GetParam();
    harness::Harness h;
    vorla::ConversionState& st = h.st();
    // Starting from values other than zero shows that the handler adds to the counters. The total
    // counts components, not pairs: one pair takes it from 40 to 42.
    st.stats.badMapCount = 5;
    st.stats.totalMapCount = 40;
    EXPECT_EQ(h.call(vorla::readMappingCoordinates, mapList({c.in})), 10u);
    EXPECT_EQ(h.console(), "Creating 1 MapCoords:\n");
    EXPECT_EQ(st.tables.uvs[0].u, c.stored.u);
    EXPECT_EQ(st.tables.uvs[0].v, c.stored.v);
    EXPECT_EQ(st.stats.badMapCount, 5 + c.bad);
    EXPECT_EQ(st.stats.totalMapCount, 42u);
    EXPECT_EQ(st.object.flags & 0x02, 0x02);
}

// The limits are part of the range: exactly 16 and -16 are kept and not counted as bad. In "huge"
// only u is out of range; the tiny negative v passes unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, MapClamp,
                         ::testing::Values(ClampCase{"bothOut", {16.5f, -20.0f}, {16.0f, -16.0f}, 2},
                                           ClampCase{"atTheLimits", {16.0f, -16.0f}, {16.0f, -16.0f}, 0},
                                           ClampCase{"inside", {0.5f, -0.25f}, {0.5f, -0.25f}, 0},
                                           ClampCase{"huge", {1e30f, -1e-30f}, {16.0f, -1e-30f}, 1}),
                         [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.label); });

// NaN is neither above 16 nor below -16, so no limit applies to it. The check uses isnan because
// NaN is not equal even to itself.
TEST(MapList, NotANumberIsKeptAndNotCounted) {
    harness::Harness h;
    h.call(vorla::readMappingCoordinates, mapList({{NAN, 1.0f}}));
    EXPECT_TRUE(std::isnan(h.st().tables.uvs[0].u));
    EXPECT_EQ(h.st().stats.badMapCount, 0u);
    EXPECT_EQ(h.st().stats.totalMapCount, 2u);
}

// The flag says that a list was read, not that it held anything.
TEST(MapList, ZeroPairsSetTheFlagAndCountNothing) {
    harness::Harness h;
    h.call(vorla::readMappingCoordinates, mapList({}));
    EXPECT_EQ(h.console(), "Creating 0 MapCoords:\n");
    EXPECT_EQ(h.st().object.flags & 0x02, 0x02);
    EXPECT_EQ(h.st().stats.totalMapCount, 0u);
}

// Object blocks do not reset these counters: three objects of ten pairs give 3 * 10 * 2 = 60
// components, with the -17 in each counted once.
TEST(MapList, CountersAccumulateOverObjects) {
    harness::Harness h;
    std::vector<UV> ten(10, UV{0.5f, 0.5f});
    ten[3] = UV{-17.0f, 0.0f};
    std::vector<Chunk> objects;
    for (const char* name : {"A", "B", "C"}) objects.push_back(object(name, {triMesh({mapList(ten)})}));
    h.walk(mainChunk({editor(objects), keyframer()}).bytes());
    EXPECT_EQ(h.st().stats.totalMapCount, 60u);
    EXPECT_EQ(h.st().stats.badMapCount, 3u);
}

TEST(MapList, TruncatedPayloadIsAnError) {
    harness::Harness h;
    // The pair (3,3) is a marker. The payload holds one complete pair of the two announced, and
    // even that one does not reach the table, the flag or the counters.
    h.st().tables.uvs[0] = vorla::MapCoord{3, 3};
    h.call(vorla::readMappingCoordinates, mapList({{1, 1}}, 2));
    EXPECT_EQ(h.console(), "Creating 2 MapCoords:\n\nError: unexpected end of file\n");
    EXPECT_EQ(h.st().walk.failed, true);
    EXPECT_EQ(h.st().tables.uvs[0].u, 3.0f);
    EXPECT_EQ(h.st().object.flags & 0x02, 0);
    EXPECT_EQ(h.st().stats.totalMapCount, 0u);
}

}  // namespace
