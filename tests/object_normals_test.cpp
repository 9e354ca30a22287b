// The normals of a whole object, computed only for the corners whose normal
// stays, must leave the normal table exactly as the faces' normals stored
// face after face do.
#include <gtest/gtest.h>

#include <cstring>

#include "geometry/geometry.h"
#include "handler_harness.h"

namespace {

struct ObjectCase {
    const char* what;
    uint16_t faces;
    uint16_t vertexSpan;  // corner indices drawn from [base, base + span)
    uint16_t base;
    int repeatedCorners;  // every n-th face has two equal corners (0: none)
    bool mirrored;
};

uint32_t nextRandom(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

void fill(vorla::ConversionState& st, const ObjectCase& c, uint32_t seed) {
    st.options.mirrored = c.mirrored;
    for (int i = 0; i < vorla::kMaxVertices; ++i) {
        // Coarse coordinates: flat, collinear and repeated points come up.
        st.tables.vertices[i] = vorla::Vec3f{static_cast<float>(static_cast<int>(nextRandom(seed) % 9) - 4) * 2.5f,
                                         static_cast<float>(static_cast<int>(nextRandom(seed) % 7) - 3),
                                         static_cast<float>(nextRandom(seed) % 5) * 0.125f};
        // Entries that no face reaches must stay as they were.
        st.tables.normals[i] = vorla::Normal{static_cast<int8_t>(i), static_cast<int8_t>(-i), 5};
    }
    for (uint16_t f = 0; f < c.faces; ++f) {
        uint16_t v[3];
        for (uint16_t& k : v) k = static_cast<uint16_t>(c.base + nextRandom(seed) % c.vertexSpan);
        if (c.repeatedCorners != 0 && f % c.repeatedCorners == 0) v[nextRandom(seed) % 3] = v[(f / 2) % 3];
        st.tables.faces[f] = vorla::Face{v[0], v[1], v[2], static_cast<uint16_t>(nextRandom(seed) % 8)};
    }
}

TEST(ObjectNormals, SameTableAsFaceAfterFace) {
    const ObjectCase cases[] = {
        {"no faces", 0, 16, 0, 0, false},
        {"one face", 1, 3, 0, 0, false},
        {"few vertices shared by many faces", 200, 12, 0, 0, false},
        {"full object", 1024, 1024, 0, 0, false},
        {"full object, mirrored", 1024, 1024, 0, 0, true},
        {"repeated corners", 300, 40, 0, 3, false},
        {"repeated corners, mirrored", 300, 40, 0, 2, true},
        {"highest vertex indices", 500, 64, 1024 - 64, 4, false},
    };
    for (const ObjectCase& c : cases) {
        harness::Harness faceByFace, whole;
        fill(faceByFace.st(), c, 0xC0FFEEu + c.faces);
        fill(whole.st(), c, 0xC0FFEEu + c.faces);
        for (uint16_t f = 0; f < c.faces; ++f) vorla::storeFaceNormals(faceByFace.st(), faceByFace.st().tables.faces[f]);
        vorla::storeObjectNormals(whole.st(), c.faces);
        int differing = 0;
        for (int i = 0; i < vorla::kMaxVertices; ++i) {
            const vorla::Normal& a = faceByFace.st().tables.normals[i];
            const vorla::Normal& b = whole.st().tables.normals[i];
            if (a.x != b.x || a.y != b.y || a.z != b.z) ++differing;
        }
        EXPECT_EQ(differing, 0) << c.what;
    }
}

}  // namespace
