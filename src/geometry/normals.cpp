#include "geometry/normals.h"

#include <cmath>
#include <cstring>

#include "common/numeric.h"

namespace vorla {

namespace {

// One component of a corner vector, a*b - c*d: the products and their
// difference in extended precision, rounded to single once. The products of
// two floats are exact in double.
float crossTerm(float a, float b, float c, float d) {
    return singleOfExtendedSum(static_cast<double>(a) * b, -(static_cast<double>(c) * d));
}

Vec3f difference(const Vec3f& to, const Vec3f& from) {
    return Vec3f{to.x - from.x, to.y - from.y, to.z - from.z};
}

int8_t normalByte(float component) {
    const int16_t value = truncToInt16(component);
    if (value > 127) return 127;
    if (value < -128) return -128;
    return static_cast<int8_t>(value);
}

// The three edges of a face: edge q runs from corner q to corner q + 1. The
// edge-visibility flags only say which edges a modeller draws; they do not
// touch the normals.
void faceEdges(const Vec3f* vertices, const Face& face, Vec3f e[3]) {
    const Vec3f p[3] = {vertices[face.a], vertices[face.b], vertices[face.c]};
    e[0] = difference(p[1], p[0]);
    e[1] = difference(p[2], p[1]);
    e[2] = difference(p[0], p[2]);
}

// The corner vector of corner q, edge q crossed with the next edge.
Vec3f cornerVector(const Vec3f e[3], int q, bool mirrored) {
    const Vec3f& u = e[q];
    const Vec3f& v = e[(q + 1) % 3];
    const Vec3f n{crossTerm(u.y, v.z, u.z, v.y), crossTerm(u.z, v.x, u.x, v.z), crossTerm(u.x, v.y, u.y, v.x)};
    // A mirrored mesh is drawn c, b, a; the normal of that winding is the
    // opposite vector (negation is exact).
    if (mirrored) return Vec3f{-n.x, -n.y, -n.z};
    return n;
}

// Corner indices are 16-bit: no table is indexed beyond this.
constexpr uint32_t kIndexSpan = 65536;

}  // namespace

// Let x = p + q exactly and s = p + q rounded to double. The floats'
// midpoints (halfway between two neighbouring floats) of the normal range,
// where rounding to single changes its result, are doubles: with 25
// significant bits they leave the low 28 of a double's 52 mantissa bits
// zero and the 29th set. When s lies two or more double spacings from every
// such midpoint (its low 29 bits are none of 0x0FFFFFFF, 0x10000000,
// 0x10000001) and in the normal range of single precision, x lies within
// half a spacing of s and so more than one spacing from any midpoint, on
// the same side of each as s; x rounded to long double (at least double's
// precision) moves less than x's own half spacing and stays on that side
// too. Rounding to single then gives the same float from s, x and the long
// double sum. A zero s is x itself (a sum rounds to zero only when it is
// zero), so all three agree there as well. Anything else (a midpoint near,
// single-precision subnormals, overflow, NaN) takes the long double sum.
float singleOfExtendedSum(double p, double q) {
    const double s = p + q;
    uint64_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    const uint32_t exponent = static_cast<uint32_t>(bits >> 52) & 0x7FFu;
    const uint32_t low = static_cast<uint32_t>(bits) & 0x1FFFFFFFu;
    const bool singleNormal = exponent >= 1023u - 126u && exponent <= 1023u + 127u;
    if ((singleNormal && low - 0x0FFFFFFFu > 2u) || s == 0.0) return static_cast<float>(s);
    return static_cast<float>(static_cast<long double>(p) + q);
}

// The corner vector scaled to length 128, or (127, 127, 127) for a zero one.
Normal scaledNormal(const Vec3f& n) {
    // Each square of a float is exact in double (and rounds to single once
    // either way); each sum is the extended-precision sum rounded to single.
    float length = static_cast<float>(static_cast<double>(n.x) * n.x);
    length = singleOfExtendedSum(static_cast<double>(n.y) * n.y, length);
    length = singleOfExtendedSum(static_cast<double>(n.z) * n.z, length);
    const float len = std::sqrt(length);
    Vec3f scaled{127.0f, 127.0f, 127.0f};
    if (len != 0.0f) {
        const float x = n.x * 128.0f, y = n.y * 128.0f, z = n.z * 128.0f;
        scaled = Vec3f{x / len, y / len, z / len};
    }
    return Normal{normalByte(scaled.x), normalByte(scaled.y), normalByte(scaled.z)};
}

void storeFaceNormals(const Vec3f* vertices, const Face& face, bool mirrored, Normal* normals) {
    const uint16_t corner[3] = {face.a, face.b, face.c};
    Vec3f e[3];
    faceEdges(vertices, face, e);
    Vec3f n[3];
    for (int q = 0; q < 3; ++q) n[q] = cornerVector(e, q, mirrored);
    for (int q = 0; q < 3; ++q) normals[corner[q]] = scaledNormal(n[q]);
}

void storeObjectNormals(const Vec3f* vertices, const Face* faces, uint32_t count, uint32_t capacity, bool mirrored,
                        Normal* normals) {
    // Walking the faces from the last one, and each face from its last
    // corner, the first corner met at a vertex is the one whose normal the
    // face-by-face order leaves there; the others are never computed.
    // One bit per vertex a 16-bit index can name: 8 KB.
    uint64_t placed[kIndexSpan / 64];
    if (capacity > kIndexSpan) capacity = kIndexSpan;
    std::memset(placed, 0, (capacity + 63) / 64 * sizeof placed[0]);
    for (uint32_t f = count; f-- > 0;) {
        const Face& face = faces[f];
        const uint16_t corner[3] = {face.a, face.b, face.c};
        if (face.a >= capacity || face.b >= capacity || face.c >= capacity) continue;  // no entries
        bool needed[3];
        bool any = false;
        for (int q = 2; q >= 0; --q) {
            const uint16_t v = corner[q];
            const uint64_t bit = uint64_t{1} << (v & 63);
            needed[q] = (placed[v >> 6] & bit) == 0;
            placed[v >> 6] |= bit;
            any = any || needed[q];
        }
        if (!any) continue;
        Vec3f e[3];
        faceEdges(vertices, face, e);
        for (int q = 0; q < 3; ++q) {
            if (needed[q]) normals[corner[q]] = scaledNormal(cornerVector(e, q, mirrored));
        }
    }
}

}  // namespace vorla
