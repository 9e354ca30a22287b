// Corner normals: each corner's vector scaled to a signed byte per axis, and
// the whole-object form that computes only the normals that stay, which
// must leave the table exactly as the faces stored one after another do.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/normals.h"

namespace {

using N3 = std::array<int, 3>;

N3 asArray(const vorla::Normal& n) { return {n.x, n.y, n.z}; }

struct NormalCase {
    const char* label;
    vorla::Vec3f p0, p1, p2;
    N3 n0, n1, n2;
};

class CornerNormals : public ::testing::TestWithParam<NormalCase> {};

TEST_P(CornerNormals, AreTheScaledCornerVectorsForEveryFlagValue) {
    const NormalCase& c = GetParam();
    // The edge-visibility flags do not change the normals.
    for (uint16_t flags : {7, 6, 5, 3, 0, 0x8007}) {
        const vorla::Vec3f vertices[3] = {c.p0, c.p1, c.p2};
        vorla::Normal normals[3] = {};
        vorla::storeFaceNormals(vertices, vorla::Face{0, 1, 2, flags}, false, normals);
        EXPECT_EQ(asArray(normals[0]), c.n0) << "flags " << flags;
        EXPECT_EQ(asArray(normals[1]), c.n1) << "flags " << flags;
        EXPECT_EQ(asArray(normals[2]), c.n2) << "flags " << flags;
    }
}

// 1 + 2^-12 and friends: the corner products cancel to 2^-24, which only a
// product and difference wider than single precision keeps.
const float kA = 1.0f + 0x1p-12f;
const float kB = 2.0f + 0x1p-12f;
const float kC = 2.0f + 3 * 0x1p-12f;

INSTANTIATE_TEST_SUITE_P(
    Cases, CornerNormals,
    ::testing::Values(NormalCase{"unitZ", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 127}, {0, 0, 127}, {0, 0, 127}},
                      NormalCase{"clockwise", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -128}, {0, 0, -128}, {0, 0, -128}},
                      NormalCase{"lengthFive", {0, 0, 0}, {0, 0, 1}, {4, -3, 1}, {76, 102, 0}, {76, 102, 0}, {76, 102, 0}},
                      NormalCase{"collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {127, 127, 127}, {127, 127, 127},
                                 {127, 127, 127}},
                      NormalCase{"large", {0, 0, 0}, {0, 3, 0}, {40000, 0, 0}, {0, 0, -128}, {0, 0, -128}, {0, 0, -128}},
                      NormalCase{"cancellingProducts", {0, 0, 0}, {kA, 1, 0}, {kC, kB, 0}, {0, 0, 127}, {0, 0, 127},
                                 {0, 0, 127}},
                      // y/len*128 lies just below 101: the length's sum of squares must be
                      // formed as "x*x + L" in extended precision to land below it.
                      NormalCase{"squaredLengthSteps", {0, 0, 0}, {1, 0, 0}, {0, 87865 / 64.0f, 68406 / 64.0f},
                                 {0, -78, 100}, {0, -78, 100}, {0, -78, 100}},
                      NormalCase{"notANumber", {NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                      NormalCase{"overflowing", {0, 0, 0}, {3e38f, 0, 0}, {0, 3e38f, 0}, {0, 0, 0}, {0, 0, 0},
                                 {0, 0, 0}}),
    [](const ::testing::TestParamInfo<NormalCase>& info) { return std::string(info.param.label); });

// A mirrored mesh (here by -r: Y and Z exchanged) is drawn c, b, a; its
// normals are those of the mirrored surface, not pointing into it.
TEST(CornerNormals, MirroredMeshKeepsTheNormalsOutside) {
    struct Case {
        vorla::Vec3f p0, p1, p2;
        N3 expected;
    };
    for (const Case& c : {Case{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 127, 0}},     // mirror of (0, 0, 1)
                          Case{{0, 0, 0}, {0, 1, 0}, {4, 1, -3}, {76, 0, 102}}}) {  // mirror of (3, 4, 0)
        const vorla::Vec3f vertices[3] = {c.p0, c.p1, c.p2};
        vorla::Normal normals[3] = {};
        vorla::storeFaceNormals(vertices, vorla::Face{0, 1, 2, 7}, true, normals);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(asArray(normals[i]), c.expected) << "corner " << i;
    }
}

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

// A mesh of kTable vertices and up to kTable faces.
constexpr int kTable = 1024;

struct Mesh {
    std::vector<vorla::Vec3f> vertices = std::vector<vorla::Vec3f>(kTable);
    std::vector<vorla::Face> faces = std::vector<vorla::Face>(kTable);
    std::vector<vorla::Normal> normals = std::vector<vorla::Normal>(kTable);
};

void fill(Mesh& st, const ObjectCase& c, uint32_t seed) {
    for (int i = 0; i < kTable; ++i) {
        // Coarse coordinates: flat, collinear and repeated points come up.
        st.vertices[i] = vorla::Vec3f{static_cast<float>(static_cast<int>(nextRandom(seed) % 9) - 4) * 2.5f,
                                         static_cast<float>(static_cast<int>(nextRandom(seed) % 7) - 3),
                                         static_cast<float>(nextRandom(seed) % 5) * 0.125f};
        // Entries that no face reaches must stay as they were.
        st.normals[i] = vorla::Normal{static_cast<int8_t>(i), static_cast<int8_t>(-i), 5};
    }
    for (uint16_t f = 0; f < c.faces; ++f) {
        uint16_t v[3];
        for (uint16_t& k : v) k = static_cast<uint16_t>(c.base + nextRandom(seed) % c.vertexSpan);
        if (c.repeatedCorners != 0 && f % c.repeatedCorners == 0) v[nextRandom(seed) % 3] = v[(f / 2) % 3];
        st.faces[f] = vorla::Face{v[0], v[1], v[2], static_cast<uint16_t>(nextRandom(seed) % 8)};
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
        Mesh faceByFace, whole;
        fill(faceByFace, c, 0xC0FFEEu + c.faces);
        fill(whole, c, 0xC0FFEEu + c.faces);
        for (uint16_t f = 0; f < c.faces; ++f) {
            vorla::storeFaceNormals(faceByFace.vertices.data(), faceByFace.faces[f], c.mirrored,
                                    faceByFace.normals.data());
        }
        vorla::storeObjectNormals(whole.vertices.data(), whole.faces.data(), c.faces, kTable, c.mirrored,
                                  whole.normals.data());
        int differing = 0;
        for (int i = 0; i < kTable; ++i) {
            if (asArray(faceByFace.normals[i]) != asArray(whole.normals[i])) ++differing;
        }
        EXPECT_EQ(differing, 0) << c.what;
    }
}

// A face with a corner at or past the table's end has no entries to read or
// write: it is passed over, and the faces around it are not.
TEST(ObjectNormals, FaceWithACornerPastTheTableIsPassedOver) {
    // The tables hold four entries; the fifth is only there to show that
    // nothing reads or writes it.
    const vorla::Vec3f vertices[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, -5, 5}};
    const vorla::Face faces[3] = {{0, 1, 2, 7}, {1, 2, 3, 7}, {3, 0, 4, 7}};
    vorla::Normal normals[5] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {9, 9, 9}};
    vorla::storeObjectNormals(vertices, faces, 3, 4, false, normals);
    EXPECT_EQ(asArray(normals[0]), (N3{0, 0, 127}));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(asArray(normals[i]), (N3{73, 73, 73})) << i;
    EXPECT_EQ(asArray(normals[4]), (N3{9, 9, 9}));
}

}  // namespace

namespace {

// The rule the normals are written by, an extended-precision sum of two
// products rounded to single, as plainly as it reads.
float extendedSum(double p, double q) { return static_cast<float>(static_cast<long double>(p) + q); }

float bitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
uint32_t floatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The double sum stands in for the long double one only where it rounds to
// the same float: sums at a midpoint between two floats and a little past
// it (where the double sum alone would round the tie to even, the extended
// one away), next to it on either side, zeros of both signs, the edges of
// single precision's normal range, overflow, NaN, and a large random set of
// products of floats.
TEST(ExtendedSum, SameFloatAsTheLongDoubleSum) {
    const double m = 1.0 + std::ldexp(1.0, -11) + std::ldexp(1.0, -24);  // between two floats, the lower even
    const double m2 = 1.0 + std::ldexp(1.0, -23) + std::ldexp(1.0, -24);  // the upper even
    std::vector<std::array<double, 2>> cases = {
        {m, std::ldexp(1.0, -60)},  {m, -std::ldexp(1.0, -60)},  {m2, std::ldexp(1.0, -60)}, {m2, -std::ldexp(1.0, -60)},
        {m, std::ldexp(1.0, -52)},  {m, -std::ldexp(1.0, -52)},  {m, std::ldexp(1.0, -51)},  {m, 0.0},
        {m, std::ldexp(1.0, -80)},  {-m, -std::ldexp(1.0, -60)}, {1.0, -1.0},               {-0.0, -0.0},
        {0.0, -0.0},                {std::ldexp(1.0, -126), std::ldexp(1.0, -150)},        {std::ldexp(1.0, -140), 0.0},
        {std::ldexp(1.0, -127), std::ldexp(1.0, -127)}, {3.4028234663852886e38, 1.0141204801825835e31},
        {1e77, 1e77},               {NAN, 1.0},                  {INFINITY, -1.0},
    };
    uint64_t seed = 2027;
    auto next = [&seed] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull, uint32_t(seed >> 32); };
    auto randomFloat = [&] {
        // Any sign and mantissa, exponents over the whole range, a few near 1.
        const uint32_t exponent = next() % 4 == 0 ? 120 + next() % 16 : next() % 255;
        return bitsFloat((next() & 0x807FFFFFu) | (exponent << 23));
    };
    for (int i = 0; i < 300000; ++i) {
        const float a = randomFloat(), b = randomFloat(), c = randomFloat(), d = randomFloat();
        cases.push_back({double(a) * b, -(double(c) * d)});
        // Products that nearly cancel, as the edges of a flat face give.
        const float e = bitsFloat(floatBits(c) ^ (next() & 3u));
        cases.push_back({double(a) * b, -(double(a) * (next() % 2 ? b : e))});
    }
    for (const auto& c : cases) {
        const float plain = extendedSum(c[0], c[1]), quick = vorla::singleOfExtendedSum(c[0], c[1]);
        ASSERT_EQ(floatBits(quick), floatBits(plain)) << c[0] << " + " << c[1];
    }
    // The double sum alone would differ at the midpoints: the cases do
    // reach what the test guards.
    EXPECT_NE(static_cast<float>(m + std::ldexp(1.0, -60)), extendedSum(m, std::ldexp(1.0, -60)));
}

}  // namespace
