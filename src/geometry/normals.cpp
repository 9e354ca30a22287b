#include "geometry/normals.h"

#include <cmath>
#include <cstring>

#include "common/numeric.h"

namespace vorla {

namespace {

// One component of a corner vector, a*b - c*d: the products and their
// difference in extended precision, rounded to single once.
float crossTerm(float a, float b, float c, float d) {
    return static_cast<float>(static_cast<long double>(a) * b - static_cast<long double>(c) * d);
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

// The corner vector scaled to length 128, or (127, 127, 127) for a zero one.
Normal scaledNormal(const Vec3f& n) {
    float length = static_cast<float>(static_cast<long double>(n.x) * n.x);
    length = static_cast<float>(static_cast<long double>(n.y) * n.y + length);
    length = static_cast<float>(static_cast<long double>(n.z) * n.z + length);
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
