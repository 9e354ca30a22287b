// The vertex array and the display list of one object: number conversion,
// names, and the simulated 16-slot vertex buffer, planned and written.
#include <cmath>
#include <gtest/gtest.h>

#include "convert/object_output.h"
#include "emit/emit.h"
#include "gfx/cached_list.h"
#include "gfx/vertex_entry.h"
#include "handler_harness.h"
#include "test_util.h"

using namespace scene;

namespace {

// The vertex array of one vertex with the given position and mapping pair.
std::string oneVertexLine(vorla::Vec3f position, std::optional<vorla::MapCoord> uv, vorla::Normal normal,
                          uint32_t* badVertices = nullptr) {
    const vorla::MapCoord uvs[1] = {uv ? *uv : vorla::MapCoord{9, 9}};
    std::vector<vorla::VertexEntry> entries{vorla::VertexEntry{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}};  // replaced
    const uint32_t bad = vorla::vertexEntries(&position, uv ? uvs : nullptr, &normal, nullptr, 1, entries);
    if (badVertices != nullptr) *badVertices = bad;
    const std::string out = testutil::captureWriter([&](vorla::TextWriter& w) { vorla::writeVertexArray(w, "", "V", entries); });
    const std::string head = "Vtx_tn Vtx_V[] VORLA_ALIGN8 = {\n", tail = "};\n\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    return out.substr(head.size(), out.size() - head.size() - tail.size());
}

TEST(VertexArray, LineHoldsPositionFlagMappingNormalAndAlpha) {
    EXPECT_EQ(oneVertexLine({12.7f, -4.2f, 0.0f}, vorla::MapCoord{0.5f, 1.0f}, {0, 127, 0}),
              "{12,-4,0,0,1024,2048,0,127,0,255},\n");
    EXPECT_EQ(oneVertexLine({12.7f, -4.2f, 0.0f}, std::nullopt, {0, 127, 0}), "{12,-4,0,0,0,0,0,127,0,255},\n")
        << "without mapping coordinates the table is not consulted";
    EXPECT_EQ(oneVertexLine({0, 0, 0}, std::nullopt, {-128, 127, -1}), "{0,0,0,0,0,0,-128,127,-1,255},\n");
}

struct PositionCase {
    float value;
    const char* printed;
    uint32_t bad;
};

TEST(VertexArray, PositionsTruncateTowardZeroAndSaturate) {
    const PositionCase cases[] = {{-0.9f, "0", 0},      {2.99f, "2", 0},       {-2.99f, "-2", 0},
                                  {32767.9f, "32767", 0}, {-32768.9f, "-32768", 0}, {40000.0f, "32767", 1},
                                  {-40000.0f, "-32768", 1}, {INFINITY, "32767", 1}, {NAN, "0", 1}};
    for (const PositionCase& c : cases) {
        uint32_t bad = 0;
        const std::string p = c.printed;
        EXPECT_EQ(oneVertexLine({c.value, c.value, 1.0f}, std::nullopt, {0, 0, 0}, &bad),
                  "{" + p + "," + p + ",1,0,0,0,0,0,0,255},\n")
            << c.value;
        EXPECT_EQ(bad, 2 * c.bad) << c.value;
    }
}

TEST(VertexArray, MappingCoordinatesScaleBy2048AndSaturate) {
    struct Case {
        float u;
        const char* printed;
    };
    for (const Case& c : {Case{16.0f, "32767"}, Case{-16.0f, "-32768"}, Case{0.0004f, "0"}, Case{-0.0004f, "0"},
                          Case{15.9999f, "32767"}, Case{-0.75f, "-1536"}, Case{NAN, "0"}}) {
        const std::string p = c.printed;
        EXPECT_EQ(oneVertexLine({0, 0, 0}, vorla::MapCoord{c.u, 0.25f}, {0, 0, 0}), "{0,0,0,0," + p + ",512,0,0,0,255},\n")
            << c.u;
    }
}

TEST(VertexArray, NamesCarryPrefixAndObjectName) {
    for (const char* prefix : {"", "lv1_"}) {
        const std::string out =
            testutil::captureWriter([&](vorla::TextWriter& w) { vorla::writeVertexArray(w, prefix, "BOX_01", {}); });
        EXPECT_EQ(out, std::string("Vtx_tn Vtx_") + prefix + "BOX_01[] VORLA_ALIGN8 = {\n};\n\n");
    }
}

// The display list of faces given as vertex index triples, planned and
// written as the default list.
std::string displayList(const std::vector<std::array<uint16_t, 3>>& faces, bool mirrored = false,
                        const char* prefix = "") {
    std::vector<vorla::Face> table;
    for (const auto& f : faces) table.push_back(vorla::Face{f[0], f[1], f[2], 7});
    vorla::ObjectList list;
    // Whatever the last object left in the list is replaced.
    const vorla::Face stale{1, 2, 3, 7};
    vorla::planCachedList(&stale, 1, !mirrored, list);
    vorla::planCachedList(table.data(), static_cast<uint16_t>(table.size()), mirrored, list);
    return testutil::captureWriter([&](vorla::TextWriter& w) { vorla::writeObjectList(w, prefix, "BOX", list); });
}

// The lines of a display list after the opening line, without the two
// closing lines.
std::string body(const std::string& list) {
    const std::size_t open = list.find('\n') + 1;
    const std::string end = "gsSPEndDisplayList(),\n};\n\n";
    EXPECT_EQ(list.substr(list.size() - end.size()), end);
    return list.substr(open, list.size() - end.size() - open);
}

TEST(DisplayList, TwoFacesOfABox) {
    const std::string loads0 = "gsSPVertex(&Vtx_BOX[0],1,0),\n"
                               "gsSPVertex(&Vtx_BOX[1],1,1),\n"
                               "gsSPVertex(&Vtx_BOX[2],1,2),\n";
    const std::string load3 = "gsSPVertex(&Vtx_BOX[3],1,3),\n";
    EXPECT_EQ(displayList({{0, 1, 2}, {0, 2, 3}}), "Gfx Vtx_BOX_dl[] = {\n" + loads0 + "gsSP1Triangle(0,1,2,0),\n" +
                                                        load3 + "gsSP1Triangle(0,2,3,0),\n"
                                                                "gsSPEndDisplayList(),\n};\n\n");
    EXPECT_EQ(body(displayList({{0, 1, 2}, {0, 2, 3}}, true)),
              loads0 + "gsSP1Triangle(2,1,0,0),\n" + load3 + "gsSP1Triangle(3,2,0,0),\n");
    const std::string prefixed = "Gfx Vtx_lv1_BOX_dl[] = {\ngsSPVertex(&Vtx_lv1_BOX[0],1,0),\n";
    EXPECT_EQ(displayList({{0, 1, 2}}, false, "lv1_").substr(0, prefixed.size()), prefixed);
}

// Faces that load `count` new vertices, from `first` on, three per face.
std::vector<std::array<uint16_t, 3>> freshVertices(uint16_t first, int count) {
    std::vector<std::array<uint16_t, 3>> faces;
    for (int i = 0; i < count; i += 3) {
        faces.push_back({static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + i + 1),
                         static_cast<uint16_t>(first + i + 2)});
    }
    return faces;
}

std::string lastLines(const std::string& text, int count) {
    std::size_t pos = text.size();
    for (int i = 0; i <= count && pos > 0; ++i) pos = text.rfind('\n', pos - 1);
    return text.substr(pos + 1);
}

TEST(DisplayList, SlotsOfTheFacesEarlierCornersAreNotEvicted) {
    // Vertex 5 goes into slot 6; fifteen more loads bring the next slot back
    // to 6. Then (5, 30, 31): 5 hits slot 6, 30 passes over it into 7, 31 into 8.
    auto faces = freshVertices(100, 6);
    faces.push_back({5, 5, 5});
    for (auto& f : freshVertices(106, 15)) faces.push_back(f);
    faces.push_back({5, 30, 31});
    faces.push_back({40, 40, 40});  // shows where the next slot ended: 9
    EXPECT_EQ(lastLines(body(displayList(faces)), 5),
              "gsSPVertex(&Vtx_BOX[30],1,7),\n"
              "gsSPVertex(&Vtx_BOX[31],1,8),\n"
              "gsSP1Triangle(6,7,8,0),\n"
              "gsSPVertex(&Vtx_BOX[40],1,9),\n"
              "gsSP1Triangle(9,9,9,0),\n");
}

TEST(DisplayList, ALoadMayEvictALaterCornerOfTheSameFace) {
    // Slot 5 holds vertex 9 and the next slot is 5 when (40, 41, 9) comes.
    std::vector<std::array<uint16_t, 3>> faces{{100, 101, 102}, {103, 104, 9}};
    for (auto& f : freshVertices(110, 15)) faces.push_back(f);
    faces.push_back({40, 41, 9});
    EXPECT_EQ(lastLines(body(displayList(faces)), 4),
              "gsSPVertex(&Vtx_BOX[40],1,5),\n"
              "gsSPVertex(&Vtx_BOX[41],1,6),\n"
              "gsSPVertex(&Vtx_BOX[9],1,7),\n"
              "gsSP1Triangle(5,6,7,0),\n");
}

TEST(DisplayList, RoundRobinWrapsAndPassesOverTheFacesSlots) {
    // Sixteen loads fill slots 0 to 15; the seventeenth replaces slot 0.
    auto faces = freshVertices(0, 18);
    std::string list = body(displayList(faces));
    EXPECT_EQ(lastLines(list, 4),
              "gsSPVertex(&Vtx_BOX[15],1,15),\n"
              "gsSPVertex(&Vtx_BOX[16],1,0),\n"
              "gsSPVertex(&Vtx_BOX[17],1,1),\n"
              "gsSP1Triangle(15,0,1,0),\n");
    // When the wrap meets slot 0 in use by corner a, the load takes slot 1.
    faces = freshVertices(0, 15);
    faces.push_back({0, 15, 16});
    EXPECT_EQ(lastLines(body(displayList(faces)), 3),
              "gsSPVertex(&Vtx_BOX[15],1,15),\n"
              "gsSPVertex(&Vtx_BOX[16],1,1),\n"
              "gsSP1Triangle(0,15,1,0),\n");
}

TEST(DisplayList, RepeatedCornerLoadsOnceAndCacheStartsEmptyPerObject) {
    // The state left by an earlier object (slot 0 holding vertex 0, next slot
    // 9) is reset: vertex 0 is loaded again, into slot 0.
    EXPECT_EQ(body(displayList({{0, 0, 0}})), "gsSPVertex(&Vtx_BOX[0],1,0),\ngsSP1Triangle(0,0,0,0),\n");
    EXPECT_EQ(displayList({}), "Gfx Vtx_BOX_dl[] = {\ngsSPEndDisplayList(),\n};\n\n");
}

}  // namespace
