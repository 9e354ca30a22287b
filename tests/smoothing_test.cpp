// Smoothing-group normals of -g over plain arrays: angle-weighted sums of
// the faces around a vertex that share a mask bit, the split into one entry
// per distinct (vertex, normal), the smoothing chunk's masks and the shift
// of mapping coordinates by whole texture periods.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gfx/corner_angle.h"
#include "gfx/mapping_shift.h"
#include "gfx/smoothing.h"
#include "gfx/vertex_split.h"

namespace {

using vorla::Face;
using vorla::Normal;
using vorla::Vec3f;
using N3 = std::array<int, 3>;

N3 asArray(const Normal& n) { return {n.x, n.y, n.z}; }

// A cube of side 200 about the origin: vertex i has x, y, z = +-100 from
// its bits 0, 1, 2. Each side is two triangles wound counter-clockwise seen
// from outside; side s (0..5: -x, +x, -y, +y, -z, +z) owns faces 2s, 2s+1.
// Seamed, as an exporter writes a cube mapped side by side: each side has
// four vertices of its own (24 in all), so that every edge is a mapping
// seam and only positions join the sides.
struct Cube {
    std::vector<Vec3f> vertices;
    std::vector<Face> faces;
    explicit Cube(bool seamed = false) {
        auto corner = [](int i) {
            return Vec3f{(i & 1) ? 100.0f : -100.0f, (i & 2) ? 100.0f : -100.0f, (i & 4) ? 100.0f : -100.0f};
        };
        if (!seamed) {
            for (int i = 0; i < 8; ++i) vertices.push_back(corner(i));
        }
        for (int axis = 0; axis < 3; ++axis) {
            for (int high = 0; high < 2; ++high) {
                const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
                const int base = high ? bit : 0;
                int q[4] = {base, base + u, base + u + v, base + v};
                if (!high) std::swap(q[1], q[3]);  // outward on the low side too
                if (seamed) {
                    for (int& i : q) {
                        vertices.push_back(corner(i));
                        i = int(vertices.size()) - 1;
                    }
                }
                faces.push_back(Face{uint16_t(q[0]), uint16_t(q[1]), uint16_t(q[2]), 7});
                faces.push_back(Face{uint16_t(q[0]), uint16_t(q[2]), uint16_t(q[3]), 7});
            }
        }
    }
    // The outward direction of side s as signs.
    static N3 sideDirection(int side) {
        N3 d{0, 0, 0};
        d[side / 2] = (side % 2) ? 1 : -1;
        return d;
    }
    N3 cornerSigns(uint16_t v) const {
        return {vertices[v].x > 0 ? 1 : -1, vertices[v].y > 0 ? 1 : -1, vertices[v].z > 0 ? 1 : -1};
    }
};

std::vector<Normal> smooth(const Cube& cube, const std::vector<uint32_t>* masks, bool mirrored = false) {
    vorla::SmoothingWork work;
    std::vector<Normal> out;
    vorla::smoothCornerNormals(cube.vertices.data(), uint32_t(cube.vertices.size()), cube.faces.data(),
                               uint32_t(cube.faces.size()), masks != nullptr ? masks->data() : nullptr, mirrored, work,
                               out);
    return out;
}

uint16_t cornerOf(const Face& f, int q) { return q == 0 ? f.a : q == 1 ? f.b : f.c; }

// What each corner of the cube must get, for the masks of each side.
struct CubeCase {
    const char* label;
    std::array<uint32_t, 6> sideMask;  // all 1s and no chunk give one group
    bool noChunk;
    // The expected normal of a corner at vertex v of side s.
    N3 (*expected)(const Cube&, int side, uint16_t v);
    std::size_t entries;  // split vertices the faces use
};

N3 scaled(N3 signs, int magnitude) { return {signs[0] * magnitude, signs[1] * magnitude, signs[2] * magnitude}; }

// One group: every corner points along its cube diagonal, 127/sqrt(3) = 73.3.
N3 diagonal(const Cube& cube, int, uint16_t v) { return scaled(cube.cornerSigns(v), 73); }
// Flat: each side its own normal.
N3 flat(const Cube&, int side, uint16_t) { return scaled(Cube::sideDirection(side), 127); }
// +z on its own (mask 1), the other sides together (mask 2): the top's
// corners flat, the walls' corners at the top edge along the two walls
// (127/sqrt(2) = 89.8), everything else on the diagonal.
N3 mixed(const Cube& cube, int side, uint16_t v) {
    if (side == 5) return {0, 0, 127};
    const N3 s = cube.cornerSigns(v);
    if (s[2] > 0) return {s[0] * 90, s[1] * 90, 0};
    return scaled(s, 73);
}
// x sides mask 1, y sides 3, z sides 2: an x face shares a bit with the y
// faces, a z face too, but x and z faces share none. Sharing does not chain.
N3 overlapping(const Cube& cube, int side, uint16_t v) {
    const N3 s = cube.cornerSigns(v);
    if (side / 2 == 0) return {s[0] * 90, s[1] * 90, 0};
    if (side / 2 == 2) return {0, s[1] * 90, s[2] * 90};
    return scaled(s, 73);
}

class CubeNormals : public ::testing::TestWithParam<CubeCase> {};

// The seamed cube shades as the plain one: smooth across its seams where
// the sides' masks share a bit, hard where they do not; its entries are
// its 24 vertices in every case (a seam vertex keeps its own mapping).
TEST_P(CubeNormals, FollowTheSmoothingGroups) {
    const CubeCase& c = GetParam();
    for (const bool seamed : {false, true}) {
        SCOPED_TRACE(seamed ? "seamed" : "shared corners");
        const Cube cube(seamed);
        std::vector<uint32_t> masks;
        for (int f = 0; f < 12; ++f) masks.push_back(c.sideMask[f / 2]);
        const std::vector<Normal> normals = smooth(cube, c.noChunk ? nullptr : &masks);
        ASSERT_EQ(normals.size(), 36u);
        for (int f = 0; f < 12; ++f) {
            for (int q = 0; q < 3; ++q) {
                EXPECT_EQ(asArray(normals[f * 3 + q]), c.expected(cube, f / 2, cornerOf(cube.faces[f], q)))
                    << "face " << f << " corner " << q;
            }
        }
        const std::size_t entries = seamed ? 24 : c.entries;
        vorla::SplitVertices split;
        vorla::splitVertices(cube.faces.data(), 12, uint32_t(cube.vertices.size()), normals.data(), split);
        EXPECT_EQ(vorla::usedSplitVertices(split), entries);
        // Every corner's entry is its own vertex with its own normal, and no two
        // entries of one vertex have one normal.
        std::set<std::pair<uint32_t, N3>> distinct;
        for (int i = 0; i < 36; ++i) {
            const uint32_t k = split.corners[i];
            ASSERT_LT(k, split.source.size());
            EXPECT_EQ(split.source[k], cornerOf(cube.faces[i / 3], i % 3));
            EXPECT_EQ(asArray(split.normals[k]), asArray(normals[i]));
            distinct.insert({split.source[k], asArray(split.normals[k])});
        }
        EXPECT_EQ(distinct.size(), entries);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, CubeNormals,
    ::testing::Values(CubeCase{"oneGroup", {1, 1, 1, 1, 1, 1}, false, diagonal, 8},
                      CubeCase{"noChunk", {0, 0, 0, 0, 0, 0}, true, diagonal, 8},
                      CubeCase{"oneBitAmongOthers", {3, 5, 9, 17, 33, 65}, false, diagonal, 8},
                      CubeCase{"overlapping", {1, 1, 3, 3, 2, 2}, false, overlapping, 24},
                      CubeCase{"sixGroups", {1, 2, 4, 8, 16, 32}, false, flat, 24},
                      CubeCase{"maskZero", {0, 0, 0, 0, 0, 0}, false, flat, 24},
                      CubeCase{"mixed", {2, 2, 2, 2, 2, 1}, false, mixed, 12}),
    [](const ::testing::TestParamInfo<CubeCase>& info) { return std::string(info.param.label); });

TEST(CubeNormals, OneGroupIsNotRenumbered) {
    const Cube cube;
    const std::vector<Normal> normals = smooth(cube, nullptr);
    vorla::SplitVertices split;
    vorla::splitVertices(cube.faces.data(), 12, 8, normals.data(), split);
    ASSERT_EQ(split.source.size(), 8u);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(split.corners[i], cornerOf(cube.faces[i / 3], i % 3));
}

TEST(CubeNormals, MirroredMeshGetsTheOppositeNormals) {
    const Cube cube;
    const std::vector<Normal> plain = smooth(cube, nullptr), mirrored = smooth(cube, nullptr, true);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(asArray(mirrored[i]), scaled(asArray(plain[i]), -1)) << "corner " << i;
    }
}

// A triangle fan cut finer on one side must not pull the normal there: the
// angle weights make a side count by its angle, not by its triangles.
TEST(CubeNormals, ExtraTrianglesOnOneSideDoNotTiltTheCorner) {
    Cube cube;
    // Cut the +x side's first triangle (0 of side 1) in two at its long edge's middle.
    const Face f = cube.faces[2];
    const Vec3f& p = cube.vertices[f.a];
    const Vec3f& r = cube.vertices[f.c];
    cube.vertices.push_back(Vec3f{(p.x + r.x) / 2, (p.y + r.y) / 2, (p.z + r.z) / 2});
    const uint16_t m = 8;
    cube.faces[2] = Face{f.a, f.b, m, 7};
    cube.faces.push_back(Face{m, f.b, f.c, 7});
    const std::vector<Normal> normals = smooth(cube, nullptr);
    for (std::size_t i = 0; i < cube.faces.size() * 3; ++i) {
        const uint16_t v = cornerOf(cube.faces[i / 3], int(i % 3));
        if (v == m) continue;  // the new vertex lies on the side: flat
        EXPECT_EQ(asArray(normals[i]), scaled(cube.cornerSigns(v), 73)) << "corner " << i;
    }
}

TEST(SmoothingEdges, DegenerateAndOutsideFaces) {
    // Two faces facing -z over one edge, a face collapsed onto a line at
    // their shared vertices 0 and 1, one collapsed to a point, and one past
    // the vertex list.
    const std::vector<Vec3f> vertices{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {5, 0, 0}, {20, 20, 20}};
    const std::vector<Face> faces{{0, 2, 1, 7}, {0, 3, 2, 7}, {0, 4, 1, 7}, {5, 5, 5, 7}, {0, 1, 9, 7}};
    vorla::SmoothingWork work;
    std::vector<Normal> out;
    vorla::smoothCornerNormals(vertices.data(), 6, faces.data(), 5, nullptr, false, work, out);
    ASSERT_EQ(out.size(), 15u);
    const std::vector<N3> expected{
        {0, 0, -127}, {0, 0, -127}, {0, 0, -127}, {0, 0, -127}, {0, 0, -127}, {0, 0, -127},
        // The line's corners take what the faces around them give: at
        // vertices 0 and 1 the plane's normal, at vertex 4 (no face with an
        // area there) the fallback.
        {0, 0, -127}, {0, 0, 127}, {0, 0, -127},
        {0, 0, 127}, {0, 0, 127}, {0, 0, 127},
        {0, 0, 127}, {0, 0, 127}, {0, 0, 127}};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(asArray(out[i]), expected[i]) << "corner " << i;
    vorla::SplitVertices split;
    vorla::splitVertices(faces.data(), 5, 6, out.data(), split);
    EXPECT_EQ(split.corners[12], vorla::kNoSplitVertex);  // a face past the vertex list has no entries
    EXPECT_EQ(split.corners[14], vorla::kNoSplitVertex);
    EXPECT_EQ(vorla::usedSplitVertices(split), 6u);

    // Faces whose sums cancel (two faces back to back) fall back on each
    // face's own normal; the split then keeps both sides apart.
    const std::vector<Face> backToBack{{0, 1, 2, 7}, {0, 2, 1, 7}};
    vorla::smoothCornerNormals(vertices.data(), 6, backToBack.data(), 2, nullptr, false, work, out);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(asArray(out[i]), (N3{0, 0, 127}));
    for (int i = 3; i < 6; ++i) EXPECT_EQ(asArray(out[i]), (N3{0, 0, -127}));
    vorla::splitVertices(backToBack.data(), 2, 6, out.data(), split);
    EXPECT_EQ(vorla::usedSplitVertices(split), 6u);
    EXPECT_EQ(split.source.size(), 9u);  // three vertices gained a second entry

    // Non-finite coordinates make a face degenerate, never a NaN normal.
    const std::vector<Vec3f> broken{{NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}, {INFINITY, 0, 0}};
    const std::vector<Face> brokenFaces{{0, 1, 2, 7}, {3, 1, 2, 7}};
    vorla::smoothCornerNormals(broken.data(), 4, brokenFaces.data(), 2, nullptr, false, work, out);
    for (const Normal& n : out) EXPECT_EQ(asArray(n), (N3{0, 0, 127}));
}

// A UV sphere's smoothed normals against the sphere's own: within a few
// degrees everywhere, also at the poles where the fans meet. Laid out twice:
// one vertex per position, and as an exporter writes a textured sphere,
// the seam's column twice (mapping u 0 and 1) and each pole once per
// segment (its own u), so that only positions join the faces there.
TEST(SmoothingEdges, SphereFollowsItsAnalyticNormals) {
    const int rings = 16, segments = 24;
    const double radius = 1000;
    for (const bool textured : {false, true}) {
        SCOPED_TRACE(textured ? "textured layout" : "shared layout");
        const int columns = textured ? segments + 1 : segments;
        std::vector<Vec3f> vertices;
        auto pole = [&](double z) {
            for (int s = 0; s < (textured ? segments : 1); ++s) vertices.push_back(Vec3f{0, 0, float(z)});
        };
        pole(radius);
        for (int r = 1; r < rings; ++r) {
            const double theta = M_PI * r / rings;
            for (int s = 0; s < columns; ++s) {
                const double phi = 2 * M_PI * (s % segments) / segments;
                vertices.push_back(Vec3f{float(radius * std::sin(theta) * std::cos(phi)),
                                         float(radius * std::sin(theta) * std::sin(phi)), float(radius * std::cos(theta))});
            }
        }
        const int poleCount = textured ? segments : 1;
        pole(-radius);
        const uint16_t south = uint16_t(poleCount + (rings - 1) * columns);
        auto at = [&](int r, int s) { return uint16_t(poleCount + (r - 1) * columns + (textured ? s : s % segments)); };
        auto poleAt = [&](int s) { return uint16_t(textured ? s : 0); };
        std::vector<Face> faces;
        for (int s = 0; s < segments; ++s) {
            faces.push_back(Face{poleAt(s), at(1, s), at(1, s + 1), 7});
            for (int r = 1; r + 1 < rings; ++r) {
                faces.push_back(Face{at(r, s), at(r + 1, s), at(r + 1, s + 1), 7});
                faces.push_back(Face{at(r, s), at(r + 1, s + 1), at(r, s + 1), 7});
            }
            faces.push_back(Face{uint16_t(south + poleAt(s)), at(rings - 1, s + 1), at(rings - 1, s), 7});
        }
        vorla::SmoothingWork work;
        std::vector<Normal> out;
        vorla::smoothCornerNormals(vertices.data(), uint32_t(vertices.size()), faces.data(), uint32_t(faces.size()),
                                   nullptr, false, work, out);
        double worst = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const Vec3f& p = vertices[cornerOf(faces[i / 3], int(i % 3))];
            const double len = std::sqrt(double(out[i].x) * out[i].x + double(out[i].y) * out[i].y + double(out[i].z) * out[i].z);
            const double cosine = (p.x * out[i].x + p.y * out[i].y + p.z * out[i].z) / (radius * len);
            worst = std::fmax(worst, std::acos(std::fmin(1.0, cosine)) * 180 / M_PI);
        }
        EXPECT_LT(worst, 2.0);
        vorla::SplitVertices split;
        vorla::splitVertices(faces.data(), uint32_t(faces.size()), uint32_t(vertices.size()), out.data(), split);
        EXPECT_EQ(split.source.size(), vertices.size());  // smooth: nothing split
    }
}

// The normals by their definition, corner after corner: for each corner,
// the faces with a corner at its position (coordinates equal) in face order, one sum per distinct mask
// (masks in the order the faces meet them), the sums of the masks that
// share a bit with the corner's added in that order, normalised. Written
// for plainness, with none of the converter's shortcuts, so that these
// must give the same bits.
std::vector<Normal> definedNormals(const std::vector<Vec3f>& p, const std::vector<Face>& faces,
                                   const uint32_t* masks, bool mirrored) {
    const std::size_t n = faces.size();
    auto corner = [&](std::size_t c) { return cornerOf(faces[c / 3], int(c % 3)); };
    auto valid = [&](std::size_t f) { return corner(3 * f) < p.size() && corner(3 * f + 1) < p.size() && corner(3 * f + 2) < p.size(); };
    auto mask = [&](std::size_t f) { return masks != nullptr ? masks[f] : 1u; };
    auto sub = [](const Vec3f& a, const Vec3f& b) {
        return std::array<double, 3>{double(a.x) - double(b.x), double(a.y) - double(b.y), double(a.z) - double(b.z)};
    };
    auto dot3 = [](const std::array<double, 3>& a, const std::array<double, 3>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    // Per face: whether it has an area, its unit normal, its angles.
    std::vector<bool> area(n, false);
    std::vector<std::array<double, 3>> normal(n), angle(n);
    for (std::size_t f = 0; f < n; ++f) {
        if (!valid(f)) continue;
        const std::array<double, 3> e[3] = {sub(p[corner(3 * f + 1)], p[corner(3 * f)]), sub(p[corner(3 * f + 2)], p[corner(3 * f + 1)]),
                                            sub(p[corner(3 * f)], p[corner(3 * f + 2)])};
        const std::array<double, 3> w{-e[2][0], -e[2][1], -e[2][2]};
        const std::array<double, 3> c{e[0][1] * w[2] - e[0][2] * w[1], e[0][2] * w[0] - e[0][0] * w[2], e[0][0] * w[1] - e[0][1] * w[0]};
        const double twice = std::sqrt(dot3(c, c));
        const double longest = std::fmax(std::fmax(dot3(e[0], e[0]), dot3(e[1], e[1])), dot3(e[2], e[2]));
        if (!(twice > 1e-6 * longest) || !std::isfinite(twice) || !std::isfinite(longest)) continue;
        area[f] = true;
        const double sign = mirrored ? -1.0 : 1.0;
        for (int k = 0; k < 3; ++k) normal[f][k] = sign * c[k] / twice;
        for (int q = 0; q < 3; ++q) angle[f][q] = std::atan2(twice, -dot3(e[q], e[(q + 2) % 3]));
    }
    auto rounded = [](const double v[3]) {
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return vorla::roundedNormal(v[0] / len, v[1] / len, v[2] / len);
    };
    std::vector<Normal> out(3 * n, Normal{0, 0, 127});
    for (std::size_t c = 0; c < 3 * n; ++c) {
        const std::size_t f = c / 3;
        if (!valid(f)) continue;
        const Normal own = area[f] ? rounded(normal[f].data()) : Normal{0, 0, 127};
        out[c] = own;
        if (mask(f) == 0) continue;
        std::vector<uint32_t> seen;
        std::vector<std::array<double, 3>> sums;
        for (std::size_t d = 0; d < 3 * n; ++d) {
            const std::size_t g = d / 3;
            const Vec3f &a = p[corner(d)], &b = p[corner(c)];
            if (!valid(g) || !(a.x == b.x && a.y == b.y && a.z == b.z) || mask(g) == 0) continue;
            std::size_t i = std::find(seen.begin(), seen.end(), mask(g)) - seen.begin();
            if (i == seen.size()) {
                seen.push_back(mask(g));
                sums.push_back({0, 0, 0});
            }
            if (!area[g]) continue;
            for (int k = 0; k < 3; ++k) sums[i][k] += angle[g][d % 3] * normal[g][k];
        }
        double total[3] = {0, 0, 0};
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if ((seen[i] & mask(f)) == 0) continue;
            for (int k = 0; k < 3; ++k) total[k] += sums[i][k];
        }
        if (std::sqrt(total[0] * total[0] + total[1] * total[1] + total[2] * total[2]) > 1e-9) out[c] = rounded(total);
    }
    return out;
}

// Random small meshes, on a lattice (right angles, faces on one line or
// point, many vertices at one position) and scattered, one group or many masks, masks of 0, corners past
// the vertices, NaN coordinates, mirrored or not: every corner's normal as
// the definition gives it, bit for bit.
TEST(SmoothingEdges, EveryShortcutGivesTheDefinitionsBits) {
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    vorla::SmoothingWork work;  // one for all: what one object leaves must not reach the next
    for (int round = 0; round < 3000; ++round) {
        const uint32_t vertexCount = 3 + next() % 40, faceCount = next() % 80;
        const bool lattice = next() % 2 == 0;
        std::vector<Vec3f> p(vertexCount);
        for (Vec3f& v : p) {
            v = lattice ? Vec3f{float(next() % 4), float(next() % 4), float(next() % 2)}
                        : Vec3f{float(next() % 10000) / 7.0f, float(next() % 10000) / 3.0f, float(next() % 10000) / 11.0f};
        }
        if (next() % 8 == 0) p[0].x = NAN;
        std::vector<Face> faces(faceCount);
        for (Face& f : faces) {
            const uint32_t past = next() % 16 == 0 ? 2 : 0;
            f = Face{uint16_t(next() % (vertexCount + past)), uint16_t(next() % vertexCount), uint16_t(next() % vertexCount), 7};
        }
        const uint32_t kind = next() % 5;
        std::vector<uint32_t> masks(faceCount);
        for (uint32_t& m : masks) {
            m = kind == 0 ? 6 : kind == 1 ? next() % 4 : kind == 2 ? (1u << (next() % 3)) | (next() % 2 ? 8 : 0) : next();
        }
        const uint32_t* chunk = kind == 4 ? nullptr : masks.data();
        const bool mirrored = next() % 2 == 0;
        std::vector<Normal> out;
        vorla::smoothCornerNormals(p.data(), vertexCount, faces.data(), faceCount, chunk, mirrored, work, out);
        const std::vector<Normal> expected = definedNormals(p, faces, chunk, mirrored);
        ASSERT_EQ(out.size(), expected.size());
        for (std::size_t c = 0; c < out.size(); ++c) {
            ASSERT_EQ(asArray(out[c]), asArray(expected[c])) << "round " << round << " corner " << c;
        }
    }
}

// The quick corner angle against C's atan2, within the bound the sums'
// filter is built on: the turns (dot product negative, steeper than 45
// degrees), the eighths where the table changes, a zero dot product of
// either sign (pi/2 exactly), ratios far from 1 both ways, and a large
// random set over many magnitudes.
TEST(CornerAngle, StaysWithinItsBoundOfAtan2) {
    std::vector<std::array<double, 2>> cases = {
        {1, 1},      {1, -1},     {1, 0},       {1, -0.0},     {3, 1e-300}, {1e-300, 3},  {2, -1e-17},
        {1e-17, -2}, {1e77, 1e77}, {1e-90, 1e-90}, {1, 1e30},   {1e30, -1}, {5, 4},       {4, 5},
    };
    for (int j = 0; j <= 16; ++j) {  // the midpoints and ends of the eighths, and next to them
        for (const double next : {-1.0, 0.0, 1.0}) {
            const double t = std::nextafter(j / 16.0, next > 0 ? 2.0 : next < 0 ? -1.0 : j / 16.0);
            cases.push_back({t, 1.0});
            cases.push_back({1.0, -t});
        }
    }
    uint64_t seed = 99;
    auto next = [&seed] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull, seed >> 11; };
    for (int i = 0; i < 200000; ++i) {
        const double y = std::ldexp(double(next() % 1000000 + 1), int(next() % 80) - 40);
        const double x = std::ldexp(double(next() % 2000001) - 1000000.0, int(next() % 80) - 40);
        cases.push_back({y, x});
    }
    double worst = 0;
    for (const auto& c : cases) {
        const double quick = vorla::quickAngle(c[0], c[1]), exact = std::atan2(c[0], c[1]);
        ASSERT_LE(std::fabs(quick - exact), vorla::kQuickAngleError) << "y " << c[0] << " x " << c[1];
        worst = std::fmax(worst, std::fabs(quick - exact));
    }
    EXPECT_EQ(vorla::quickAngle(1, 0), std::atan2(1, 0));
    EXPECT_EQ(vorla::quickAngle(1, -0.0), std::atan2(1, -0.0));
    EXPECT_GT(worst, 0.0);  // the cases do reach the approximation's error
    std::vector<double> y(cases.size()), x(cases.size()), out(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) y[i] = cases[i][0], x[i] = cases[i][1];
    vorla::quickAngles(y.data(), x.data(), uint32_t(cases.size()), out.data());
    for (std::size_t i = 0; i < cases.size(); ++i) ASSERT_EQ(out[i], vorla::quickAngle(y[i], x[i]));
}

// The normal of a sum as summedNormal makes it: normalised, each
// component times 127 rounded half away from zero.
N3 plainNormal(const double s[3]) {
    const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    return asArray(vorla::roundedNormal(s[0] / len, s[1] / len, s[2] / len));
}

// A sum whose normal is settled has that normal everywhere within the
// bound: every sum moved by the bound (or by a fraction of it) in any
// component normalises and rounds to the same bytes. At a half (127 x 0.5
// = 63.5) and next to one, no bound but the smallest settles it; sums of
// nothing, of NaN or infinite components and bounds too large for the sum
// never settle.
TEST(SettledNormal, HoldsWithinItsBound) {
    const double root3 = std::sqrt(3.0);
    struct Case {
        std::array<double, 3> sum;
        double bound;
        bool settled;
    };
    const double half = 0.5, nearHalf = 0.5 + 3e-9, nearerHalf = 0.5 + 3e-12;
    const Case cases[] = {
        {{1, 2, 3}, 1e-12, true},
        {{1, 2, 3}, 1e-6, true},
        {{-0.3, 0.2, 6.1}, 1e-9, true},
        {{half, 0, root3 / 2}, 0, false},  // 63.5 up to the roundings of the length
        {{half, 0, root3 / 2}, 1e-12, false},
        {{nearHalf, 0, root3 / 2}, 1e-13, true},  // 63.5 + 6.2e-7 on the first component
        {{nearHalf, 0, root3 / 2}, 1e-8, false},
        {{nearerHalf, 0, root3 / 2}, 1e-16, true},
        {{nearerHalf, 0, root3 / 2}, 1e-12, false},
        {{-nearHalf, 0, -root3 / 2}, 1e-13, true},
        {{-nearHalf, 0, -root3 / 2}, 1e-8, false},
        {{0, 0, 0}, 0, false},
        {{1e-7, 0, 0}, 0, false},  // too short to tell from nothing with certainty
        {{1, NAN, 0}, 0, false},
        {{1, INFINITY, 0}, 0, false},
        {{1, 0, 0}, 0.01, false},  // bound beyond a thousandth of the length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sum[0] << " " << c.sum[1] << " " << c.sum[2] << " bound " << c.bound);
        Normal n{};
        ASSERT_EQ(vorla::settledNormal(c.sum.data(), c.bound, n), c.settled);
        if (!c.settled) continue;
        EXPECT_EQ(asArray(n), plainNormal(c.sum.data()));
        for (int corner = 0; corner < 27; ++corner) {
            for (const double part : {1.0, 0.5}) {
                double moved[3];
                for (int k = 0, code = corner; k < 3; ++k, code /= 3) moved[k] = c.sum[k] + (code % 3 - 1) * part * c.bound;
                EXPECT_EQ(plainNormal(moved), asArray(n)) << "moved by corner " << corner << " x " << part;
            }
        }
    }
    // Rounding either way at the half, as the plain rule does it: the
    // unsettled sum is what the exact sums must decide.
    Normal n{};
    const double below[3] = {0.5 - 3e-9, 0, root3 / 2};
    EXPECT_TRUE(vorla::settledNormal(below, 1e-13, n));
    EXPECT_EQ(asArray(n)[0], 63);
    const double above[3] = {nearHalf, 0, root3 / 2};
    EXPECT_TRUE(vorla::settledNormal(above, 1e-13, n));
    EXPECT_EQ(asArray(n)[0], 64);
}

// A strip of two faces whose normal lies at a rounding half (x = -0.5 of
// unit length, -63.5 times 127, within 6e-11 with these single-precision
// corners): the quick sums cannot settle its corners, which are summed
// again with atan2's angles and give the definition's bits; a smooth grid
// needs no position summed again.
TEST(SmoothingEdges, PositionsAtARoundingHalfAreSummedExactly) {
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        const float a = 24423.6484375f, b = -14101.0f;  // b / |(a, b)| = -0.5 + 4e-13
        const std::vector<Vec3f> p = {{0, 0, 0}, {0, 1000, 0}, {a, 0, b}, {a, 1000, b}};
        const std::vector<Face> faces = {{0, 1, 2, 7}, {1, 3, 2, 7}};
        vorla::SmoothingWork work;
        std::vector<Normal> out;
        vorla::smoothCornerNormals(p.data(), 4, faces.data(), 2, nullptr, mirrored, work, out);
        EXPECT_GT(work.exactPositions, 0u);
        const std::vector<Normal> expected = definedNormals(p, faces, nullptr, mirrored);
        for (std::size_t c = 0; c < out.size(); ++c) EXPECT_EQ(asArray(out[c]), asArray(expected[c])) << "corner " << c;
    }
    std::vector<Vec3f> grid;
    std::vector<Face> faces;
    for (int j = 0; j < 20; ++j) {
        for (int i = 0; i < 20; ++i) grid.push_back(Vec3f{i * 20.5f, j * 20.5f, float((i * 7 + j * 13) % 17) * 3.0f});
    }
    for (int j = 0; j + 1 < 20; ++j) {
        for (int i = 0; i + 1 < 20; ++i) {
            const uint16_t a = uint16_t(j * 20 + i);
            faces.push_back(Face{a, uint16_t(a + 1), uint16_t(a + 21), 7});
            faces.push_back(Face{a, uint16_t(a + 21), uint16_t(a + 20), 7});
        }
    }
    vorla::SmoothingWork work;
    std::vector<Normal> out;
    vorla::smoothCornerNormals(grid.data(), uint32_t(grid.size()), faces.data(), uint32_t(faces.size()), nullptr, false,
                               work, out);
    EXPECT_EQ(work.exactPositions, 0u);
    const std::vector<Normal> expected = definedNormals(grid, faces, nullptr, false);
    for (std::size_t c = 0; c < out.size(); ++c) ASSERT_EQ(asArray(out[c]), asArray(expected[c])) << "corner " << c;
}

TEST(SmoothingEdges, RoundedNormalStaysWithinItsRange) {
    EXPECT_EQ(asArray(vorla::roundedNormal(1, 0, 0)), (N3{127, 0, 0}));
    EXPECT_EQ(asArray(vorla::roundedNormal(-1, 0, 0)), (N3{-127, 0, 0}));
    EXPECT_EQ(asArray(vorla::roundedNormal(0.5 / 127, -0.5 / 127, 1.5 / 127)), (N3{1, -1, 2}));
    EXPECT_EQ(asArray(vorla::roundedNormal(1.01, -1.01, NAN)), (N3{127, -127, -127}));
}

TEST(SmoothingChunk, HoldsFourBytesPerFace) {
    struct Case {
        uint64_t bytes;
        uint32_t faces;
        vorla::SmoothingChunk fit;
    };
    for (const Case& c : {Case{12, 3, vorla::SmoothingChunk::complete}, Case{0, 0, vorla::SmoothingChunk::complete},
                          Case{7, 2, vorla::SmoothingChunk::tooShort}, Case{0, 1, vorla::SmoothingChunk::tooShort},
                          Case{5, 1, vorla::SmoothingChunk::tooLong},
                          Case{uint64_t{65535} * 4, 65535, vorla::SmoothingChunk::complete},
                          Case{0xFFFFFFFFull, 65535, vorla::SmoothingChunk::tooLong}}) {
        EXPECT_EQ(vorla::smoothingChunkFit(c.bytes, c.faces), c.fit) << c.bytes << " bytes, " << c.faces << " faces";
    }
}

TEST(MappingShift, CentresEachAxisByWholePeriods) {
    struct Case {
        std::vector<vorla::MapCoord> coords;
        double period;
        double u, v;
    };
    const std::vector<Case> cases{
        {{{20.25f, -3.5f}, {21.75f, -2.5f}}, 1, 21, -3},
        {{{-0.5f, 0}, {0.5f, 1}}, 1, 0, 0},  // v's centre 0.5 is halfway: no shift
        {{{1, -1}, {2, -2}}, 1, 1, -1},       // 1.5 and -1.5 halfway: the nearer to none
        {{{100.2f, 0}, {100.4f, 0}}, 2, 100, 0},
        {{{NAN, INFINITY}, {40, -INFINITY}}, 1, 40, 0},
        {{}, 1, 0, 0},
        {{{-3e38f, 5}, {3e38f, 5}}, 1, 0, 5},
        {{{5, 5}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const vorla::PeriodShift shift = vorla::centringShift(c.coords.data(), uint32_t(c.coords.size()), c.period);
        EXPECT_EQ(shift.u, c.u);
        EXPECT_EQ(shift.v, c.v);
    }
    // The shift takes whole numbers off exactly: each texel stays where it was.
    std::vector<vorla::MapCoord> coords{{20.25f, 0.125f}, {21.75f, 1000.3f}};
    vorla::applyShift(coords.data(), 2, vorla::PeriodShift{21, 1000});
    EXPECT_EQ(coords[0].u, -0.75f);
    EXPECT_EQ(coords[1].u, 0.75f);
    EXPECT_EQ(coords[0].v, 0.125f - 1000);
    EXPECT_EQ(double(coords[1].v), double(1000.3f) - 1000);
}

}  // namespace
