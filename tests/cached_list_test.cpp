// The default display list as values: which vertices are loaded into which
// of the sixteen slots, and which slots each triangle draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/cached_list.h"

namespace {

using vorla::Face;
using vorla::GfxCommand;
using vorla::GfxOp;

// "v<first>@<slot>" per load, "t<a>,<b>,<c>" per triangle, "end".
std::string describe(const vorla::ObjectList& list) {
    std::string text;
    for (const GfxCommand& c : list.commands) {
        if (!text.empty()) text += ' ';
        switch (c.op) {
        case GfxOp::vertexLoad:
            text += "v" + std::to_string(c.first) + "@" + std::to_string(c.slot);
            if (c.count != 1) text += "x" + std::to_string(c.count);
            break;
        case GfxOp::triangle1:
            text += "t" + std::to_string(c.slots[0]) + "," + std::to_string(c.slots[1]) + "," +
                    std::to_string(c.slots[2]);
            break;
        case GfxOp::triangle2:
            text += "t2";
            break;
        case GfxOp::end:
            text += "end";
            break;
        }
    }
    return text;
}

// Five faces loading vertices 0 to 14 into slots 0 to 14.
std::vector<Face> fifteenLoaded() {
    std::vector<Face> faces;
    for (uint16_t v = 0; v < 15; v += 3) faces.push_back(Face{v, uint16_t(v + 1), uint16_t(v + 2), 0});
    return faces;
}

std::string fifteenLoadsText() {
    std::string text;
    for (int v = 0; v < 15; v += 3) {
        for (int k = 0; k < 3; ++k) text += "v" + std::to_string(v + k) + "@" + std::to_string(v + k) + " ";
        text += "t" + std::to_string(v) + "," + std::to_string(v + 1) + "," + std::to_string(v + 2) + " ";
    }
    return text;
}

struct PlanCase {
    const char* what;
    std::vector<Face> faces;
    bool mirrored;
    std::string expected;
};

TEST(CachedList, LoadsAndTriangles) {
    std::vector<Face> wrap = fifteenLoaded();
    // Vertex 0 is resident in slot 0; 15 takes slot 15 and the round robin
    // comes back to slot 0, which this face's first corner holds: 16 goes
    // to slot 1.
    wrap.push_back(Face{0, 15, 16, 0});
    std::vector<Face> wrapMiddle = fifteenLoaded();
    // Here the held slot 0 belongs to the face's second corner.
    wrapMiddle.push_back(Face{15, 0, 16, 0});
    const PlanCase cases[] = {
        {"shared edge", {{0, 1, 2, 7}, {0, 2, 3, 7}}, false, "v0@0 v1@1 v2@2 t0,1,2 v3@3 t0,2,3 end"},
        {"mirrored", {{0, 1, 2, 7}, {0, 2, 3, 7}}, true, "v0@0 v1@1 v2@2 t2,1,0 v3@3 t3,2,0 end"},
        {"one vertex thrice", {{5, 5, 5, 0}}, false, "v5@0 t0,0,0 end"},
        {"no faces", {}, false, "end"},
        {"next slot held by the first corner", wrap, false, fifteenLoadsText() + "v15@15 v16@1 t0,15,1 end"},
        {"next slot held by the second corner", wrapMiddle, false, fifteenLoadsText() + "v15@15 v16@1 t15,0,1 end"},
    };
    for (const PlanCase& c : cases) {
        vorla::ObjectList list;
        vorla::planCachedList(c.faces.data(), static_cast<uint16_t>(c.faces.size()), c.mirrored, list);
        EXPECT_EQ(describe(list), c.expected) << c.what;
        EXPECT_TRUE(list.entryVertex.empty()) << c.what;
    }
}

// Past sixteen vertices the oldest slot is overwritten, and a vertex that
// was overwritten is loaded again.
TEST(CachedList, RoundRobinOverwritesAndReloads) {
    std::vector<Face> faces = fifteenLoaded();
    faces.push_back(Face{15, 16, 17, 0});  // slots 15, 0, 1: vertices 0 and 1 leave
    faces.push_back(Face{0, 2, 16, 0});    // 0 comes back into slot 2; 2 was in slot 2
    vorla::ObjectList list;
    vorla::planCachedList(faces.data(), static_cast<uint16_t>(faces.size()), false, list);
    EXPECT_EQ(describe(list), fifteenLoadsText() + "v15@15 v16@0 v17@1 t15,0,1 v0@2 v2@3 t2,3,0 end");
}

// The buffer starts empty for every object, and a list handed in with
// commands and an entry order of an earlier object keeps none of them.
TEST(CachedList, EachObjectStartsAfresh) {
    const Face first[] = {{0, 1, 2, 0}, {3, 4, 5, 0}};
    const Face second[] = {{4, 3, 9, 0}};
    vorla::ObjectList list;
    vorla::planCachedList(first, 2, false, list);
    list.entryVertex = {3, 1, 2};
    vorla::planCachedList(second, 1, false, list);
    EXPECT_EQ(describe(list), "v4@0 v3@1 v9@2 t0,1,2 end");
    EXPECT_TRUE(list.entryVertex.empty());
}

}  // namespace
