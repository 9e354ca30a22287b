// The numbers of one Vtx_tn entry: positions truncated and saturated to 16
// bits with the count of saturated components, S/T in 1/2048 units, the
// normal's bytes as stored.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "gfx/vertex_entry.h"

namespace {

using vorla::MapCoord;
using vorla::Normal;
using vorla::Vec3f;
using vorla::VertexEntry;

struct PositionCase {
    Vec3f position;
    int16_t x, y, z;
    int saturated;
};

TEST(VertexEntry, PositionsTruncateAndCountEachSaturatedComponent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PositionCase cases[] = {
        {{1.9f, -1.9f, 0.0f}, 1, -1, 0, 0},
        {{32767.5f, -32768.5f, -0.5f}, 32767, -32768, 0, 0},        // the edges of the range still fit
        {{32768.0f, -32769.0f, 5.0f}, 32767, -32768, 5, 2},         // just outside on both sides
        {{1e30f, -1e30f, nan}, 32767, -32768, 0, 3},                // NaN is written as 0 and counted
        {{-std::numeric_limits<float>::infinity(), 100.25f, 40000.0f}, -32768, 100, 32767, 2},
    };
    const Normal normal{0, 0, 0};
    for (const PositionCase& c : cases) {
        const VertexEntry e = vorla::vertexEntry(&c.position, nullptr, &normal, 0);
        EXPECT_EQ(e.x, c.x) << c.position.x;
        EXPECT_EQ(e.y, c.y) << c.position.y;
        EXPECT_EQ(e.z, c.z) << c.position.z;
        EXPECT_EQ(e.saturated, c.saturated) << c.position.x << "," << c.position.y << "," << c.position.z;
    }
}

TEST(VertexEntry, TextureCoordinatesInUnitsOf2048SaturatedAndZeroWhenUnmapped) {
    const Vec3f positions[3] = {};
    const Normal normals[3] = {};
    const MapCoord uvs[3] = {{0.5f, -0.25f}, {15.99999f, -16.0f}, {16.0f, 1.0f / 4096.0f}};
    const int16_t expected[3][2] = {{1024, -512}, {32767, -32768}, {32767, 0}};
    for (uint16_t i = 0; i < 3; ++i) {
        const VertexEntry e = vorla::vertexEntry(positions, uvs, normals, i);
        EXPECT_EQ(e.s, expected[i][0]) << i;
        EXPECT_EQ(e.t, expected[i][1]) << i;
        EXPECT_EQ(e.saturated, 0) << "S/T never count as bad vertices";
        const VertexEntry unmapped = vorla::vertexEntry(positions, nullptr, normals, i);
        EXPECT_EQ(unmapped.s, 0);
        EXPECT_EQ(unmapped.t, 0);
    }
}

TEST(VertexEntry, TakesTheEntryOfItsOwnIndex) {
    const Vec3f positions[2] = {{1, 2, 3}, {-4, -5, -6}};
    const MapCoord uvs[2] = {{0, 0}, {1, 2}};
    const Normal normals[2] = {{1, 2, 3}, {-128, 127, -1}};
    const VertexEntry e = vorla::vertexEntry(positions, uvs, normals, 1);
    EXPECT_EQ(e.x, -4);
    EXPECT_EQ(e.y, -5);
    EXPECT_EQ(e.z, -6);
    EXPECT_EQ(e.s, 2048);
    EXPECT_EQ(e.t, 4096);
    EXPECT_EQ(e.nx, -128);
    EXPECT_EQ(e.ny, 127);
    EXPECT_EQ(e.nz, -1);
}

// A whole array's entries: the vertices in their own order, or in the order
// a batched list loads them (repeats included); the saturated components are
// those of the entries made, while saturatedComponents counts each vertex of
// the list once.
TEST(VertexEntry, ArraysInTheirOwnOrderOrInALoadOrder) {
    const Vec3f positions[3] = {{1, 2, 3}, {40000, 0, -40000}, {-7, 8, 1e9f}};
    const MapCoord uvs[3] = {{0, 0}, {0.5f, 0}, {0, 0.5f}};
    const Normal normals[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const uint32_t loadOrder[4] = {2, 0, 2, 1};
    const struct {
        const uint32_t* order;
        uint32_t count;
        std::vector<int> vertices;  // whose entries, in order
        uint32_t saturated;
    } cases[] = {
        {nullptr, 3, {0, 1, 2}, 3},
        {nullptr, 0, {}, 0},
        {loadOrder, 4, {2, 0, 2, 1}, 4},
        {loadOrder, 2, {2, 0}, 1},
    };
    for (const auto& c : cases) {
        std::vector<VertexEntry> entries(7, VertexEntry{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});  // replaced
        EXPECT_EQ(vorla::vertexEntries(positions, uvs, normals, c.order, c.count, entries), c.saturated);
        ASSERT_EQ(entries.size(), c.vertices.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const VertexEntry expected = vorla::vertexEntry(positions, uvs, normals, static_cast<uint16_t>(c.vertices[i]));
            EXPECT_EQ(std::memcmp(&entries[i], &expected, sizeof expected), 0) << i;
        }
    }
    EXPECT_EQ(vorla::saturatedComponents(positions, 3), 3u);
    EXPECT_EQ(vorla::saturatedComponents(positions, 2), 2u);
    EXPECT_EQ(vorla::saturatedComponents(positions, 0), 0u);
}

}  // namespace

namespace {

// The faces that use a mapping coordinate beyond the entry's texture units
// (UV 16 and past, either component): every face with such a corner counts
// once, faces with a corner past the vertices do not count, and none when
// every coordinate fits.
TEST(VertexEntry, FacesLeavingTextureRangeCountEachFaceOnce) {
    using vorla::Face;
    const std::vector<MapCoord> uvs = {{0, 0}, {1, 1}, {15.9f, -15.9f}, {16.5f, 0}, {0, -17}};
    struct Case {
        std::vector<Face> faces;
        uint32_t vertexCount;
        uint32_t leaving;
    };
    const Case cases[] = {
        {{{0, 1, 2, 7}}, 5, 0},                              // at the edge of the range: fits
        {{{0, 1, 3, 7}, {0, 1, 2, 7}, {3, 4, 2, 7}}, 5, 2},  // u past, and u and v past
        {{{4, 0, 1, 7}, {1, 2, 0, 7}}, 5, 1},                // v past at the first corner
        {{{0, 1, 3, 7}}, 3, 0},                              // a corner past the vertices
        {{{2, 1, 0, 7}, {4, 1, 0, 7}}, 4, 0},                // the one past the range used only by a face left out
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorla::facesLeavingTextureRange(c.faces.data(), uint32_t(c.faces.size()), c.vertexCount, uvs.data()),
                  c.leaving)
            << "first face " << c.faces[0].a << " " << c.faces[0].b << " " << c.faces[0].c;
    }
}

}  // namespace
