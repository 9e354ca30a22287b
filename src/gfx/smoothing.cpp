#include "gfx/smoothing.h"

#include <cmath>
#include <cstring>

#include "gfx/corner_angle.h"

namespace vorla {

namespace {

constexpr uint32_t kNone = UINT32_MAX;
constexpr Normal kUp{0, 0, 127};
// A group whose sum is nothing: its corners take their faces' own normals.
constexpr int8_t kNothingMark = -128;

// A face is degenerate when twice its area is below this fraction of its
// longest side squared: its height is then a millionth of that side or less,
// which single-precision coordinates (24 bits) cannot tell from a line, and
// its normal would be noise. NaN and infinite coordinates fail the test too.
constexpr double kFlatRatio = 1e-6;
// A corner's sum shorter than this is taken for nothing (opposite faces
// that cancel); a sum of unit vectors is otherwise far longer.
constexpr double kNothing = 1e-9;
// Working arrays kept from object to object up to this many elements (the
// sums take three a vertex, the hash two slots); a larger object's are freed
// once done with.
constexpr std::size_t kKeptElements = 3 * 4096;
// atan2(y, +-0) for y > 0: pi/2 rounded to double, as C's atan2 returns it.
constexpr double kHalfPi = 1.5707963267948966;

struct Vec3d {
    double x, y, z;
};

Vec3d difference(const Vec3f& to, const Vec3f& from) {
    return Vec3d{double(to.x) - double(from.x), double(to.y) - double(from.y), double(to.z) - double(from.z)};
}
Vec3d cross(const Vec3d& u, const Vec3d& v) {
    return Vec3d{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
double dot(const Vec3d& u, const Vec3d& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }
double length(const Vec3d& u) { return std::sqrt(dot(u, u)); }

// A face's plane: its edges (corner q to q + 1), twice its area and its
// unit normal.
struct FacePlane {
    Vec3d edge[3];
    double twiceArea;
    double normal[3];
};

// The plane of a face; false for a degenerate face, which has no normal.
[[nodiscard]] bool facePlane(const Vec3f* vertices, const Face& face, bool mirrored, FacePlane& plane) {
    const Vec3f p[3] = {vertices[face.a], vertices[face.b], vertices[face.c]};
    Vec3d* e = plane.edge;
    e[0] = difference(p[1], p[0]);
    e[1] = difference(p[2], p[1]);
    e[2] = difference(p[0], p[2]);
    const Vec3d n = cross(e[0], Vec3d{-e[2].x, -e[2].y, -e[2].z});
    const double twiceArea = length(n);
    double longest = dot(e[0], e[0]);
    if (dot(e[1], e[1]) > longest) longest = dot(e[1], e[1]);
    if (dot(e[2], e[2]) > longest) longest = dot(e[2], e[2]);
    if (!(twiceArea > kFlatRatio * longest) || !std::isfinite(twiceArea) || !std::isfinite(longest)) return false;
    const double sign = mirrored ? -1.0 : 1.0;
    plane.twiceArea = twiceArea;
    plane.normal[0] = sign * n.x / twiceArea;
    plane.normal[1] = sign * n.y / twiceArea;
    plane.normal[2] = sign * n.z / twiceArea;
    return true;
}

// The face's angle at corner q: between the edge leaving it and the edge
// arriving at it reversed; |u x w| is twice the area at every corner. A
// right angle (the edges' dot product exactly 0) is atan2's own pi/2.
double cornerAcross(const FacePlane& plane, int q) { return -dot(plane.edge[q], plane.edge[(q + 2) % 3]); }
double cornerAngle(const FacePlane& plane, int q) {
    const double across = cornerAcross(plane, q);
    return across == 0.0 ? kHalfPi : std::atan2(plane.twiceArea, across);
}

double lengthOf(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
// A rounded component kept within -127..127.
int8_t clampedComponent(int r) { return static_cast<int8_t>(r < -127 ? -127 : r > 127 ? 127 : r); }

Normal normalOf(const double v[3], double len) { return roundedNormal(v[0] / len, v[1] / len, v[2] / len); }
Normal normalOf(const double v[3]) { return normalOf(v, lengthOf(v)); }

// A face's own normal at its corners: its plane's, or straight up for a
// degenerate face.
Normal ownNormal(const Vec3f* vertices, const Face& face, bool mirrored) {
    FacePlane plane;
    return facePlane(vertices, face, mirrored, plane) ? normalOf(plane.normal) : kUp;
}

[[nodiscard]] bool inside(const Face& face, uint32_t vertexCount) {
    return face.a < vertexCount && face.b < vertexCount && face.c < vertexCount;
}

// A coordinate's bits for the hash, -0 taken as +0 (they compare equal).
uint32_t coordinateBits(float c) {
    if (c == 0.0f) return 0;
    uint32_t bits;
    std::memcpy(&bits, &c, sizeof bits);
    return bits;
}

// Each vertex's position: the first of the vertices whose three
// coordinates equal its own. One pass with an open-addressed hash of at
// least twice as many slots as vertices; a vertex with a NaN coordinate
// equals no other and is its own position.
void findPositions(const Vec3f* vertices, uint32_t vertexCount, SmoothingWork& work) {
    work.position.resize(vertexCount);
    uint32_t bits = 4;
    while ((uint32_t{1} << bits) < 2 * vertexCount) ++bits;
    const uint32_t mask = (uint32_t{1} << bits) - 1;
    work.slot.assign(std::size_t(mask) + 1, kNone);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const Vec3f& p = vertices[v];
        work.position[v] = v;
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) continue;
        uint64_t h = coordinateBits(p.x);
        h = h * 0x9E3779B97F4A7C15ull ^ coordinateBits(p.y);
        h = h * 0x9E3779B97F4A7C15ull ^ coordinateBits(p.z);
        h *= 0x9E3779B97F4A7C15ull;
        for (uint32_t i = static_cast<uint32_t>(h >> (64 - bits));; i = (i + 1) & mask) {
            const uint32_t w = work.slot[i];
            if (w == kNone) {
                work.slot[i] = v;
                break;
            }
            const Vec3f& q = vertices[w];
            if (q.x == p.x && q.y == p.y && q.z == p.z) {
                work.position[v] = w;
                break;
            }
        }
    }
    if (work.slot.capacity() > kKeptElements) std::vector<uint32_t>().swap(work.slot);
}

// The group of mask m at position v: entry v for the first mask met there,
// a chained entry for each further one. With `add`, a mask not met yet is
// appended; without, it must be there.
uint32_t groupAt(SmoothingWork& work, uint32_t v, uint32_t m, bool add) {
    uint32_t g = v;
    if (work.groupMask[g] == 0 && add) {
        work.groupMask[g] = m;
        return g;
    }
    for (;;) {
        if (work.groupMask[g] == m) return g;
        if (work.groupNext[g] == kNone) break;
        g = work.groupNext[g];
    }
    const uint32_t added = static_cast<uint32_t>(work.groupMask.size());
    work.groupMask.push_back(m);
    work.groupNext.push_back(kNone);
    work.groupSum.insert(work.groupSum.end(), 3, 0.0);
    work.groupNext[g] = added;
    return added;
}

// A group's normal from the sum of its shared groups' sums (added in the
// order the groups were met), or the mark of nothing.
Normal summedNormal(const double sum[3]) {
    const double len = lengthOf(sum);
    return len > kNothing ? normalOf(sum, len) : Normal{kNothingMark, 0, 0};
}

// The sum of group g's shared groups at position v, in the order they were
// met (the groups chained from v).
void sharedSum(const SmoothingWork& work, uint32_t v, uint32_t g, double sum[3]) {
    sum[0] = sum[1] = sum[2] = 0.0;
    for (uint32_t h = v; h != kNone; h = work.groupNext[h]) {
        if ((work.groupMask[g] & work.groupMask[h]) == 0) continue;
        for (int k = 0; k < 3; ++k) sum[k] += work.groupSum[std::size_t(h) * 3 + k];
    }
}

// The normals of position v's groups from their sums. With `bound`, the
// sums were made of quickAngle's angles: false when one of the normals may
// differ from that of the sums of std::atan2's, the others then left unset.
bool positionNormals(SmoothingWork& work, uint32_t v, bool oneGroup, const double* bound) {
    if (oneGroup || work.groupNext[v] == kNone) {
        const double* own = &work.groupSum[std::size_t(v) * 3];
        const double sum[3] = {0.0 + own[0], 0.0 + own[1], 0.0 + own[2]};
        if (bound == nullptr) {
            work.groupNormal[v] = summedNormal(sum);
            return true;
        }
        return settledNormal(sum, *bound, work.groupNormal[v]);
    }
    for (uint32_t g = v; g != kNone; g = work.groupNext[g]) {
        double sum[3];
        sharedSum(work, v, g, sum);
        if (bound == nullptr) {
            work.groupNormal[g] = summedNormal(sum);
        } else if (!settledNormal(sum, *bound, work.groupNormal[g])) {
            return false;
        }
    }
    return true;
}

bool marked(const std::vector<uint64_t>& bits, uint32_t v) { return (bits[v >> 6] >> (v & 63) & 1) != 0; }

// The positions marked in work.redo summed again, face by face in order as
// the first time, with std::atan2's angles, and their normals made from
// those sums.
void sumAgainExactly(const Vec3f* vertices, uint32_t vertexCount, const Face* faces, uint32_t faceCount,
                     const uint32_t* masks, bool mirrored, bool oneGroup, SmoothingWork& work) {
    const uint32_t* position = work.position.data();
    auto redone = [&work](uint32_t v) { return marked(work.redo, v); };
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (position[v] != v || !redone(v)) continue;
        for (uint32_t g = v; g != kNone; g = oneGroup ? kNone : work.groupNext[g]) {
            for (int k = 0; k < 3; ++k) work.groupSum[std::size_t(g) * 3 + k] = 0.0;
        }
    }
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        const uint32_t mask = masks != nullptr ? masks[f] : 1u;
        if (mask == 0 || !inside(face, vertexCount)) continue;
        const uint32_t at[3] = {position[face.a], position[face.b], position[face.c]};
        if (!redone(at[0]) && !redone(at[1]) && !redone(at[2])) continue;
        FacePlane plane;
        if (!facePlane(vertices, face, mirrored, plane)) continue;
        for (int q = 0; q < 3; ++q) {
            if (!redone(at[q])) continue;
            const uint32_t g = oneGroup ? at[q] : groupAt(work, at[q], mask, false);
            const double weight = cornerAngle(plane, q);
            double* sum = &work.groupSum[std::size_t(g) * 3];
            for (int k = 0; k < 3; ++k) sum[k] += weight * plane.normal[k];
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (position[v] == v && redone(v)) (void)positionNormals(work, v, oneGroup, nullptr);
    }
}

}  // namespace

Normal roundedNormal(double x, double y, double z) {
    auto component = [](double c) {
        const double r = std::round(c * 127.0);
        if (!(r > -127.0)) return int8_t{-127};  // also NaN
        return clampedComponent(r > 127.0 ? 127 : static_cast<int>(r));
    };
    return Normal{component(x), component(y), component(z)};
}

// For the sums of one position (the sums of its groups, and of a group's
// shared groups), m corners there: the exact path adds products
// p = fl(w n_k) of an angle w from std::atan2 and a component of a face's
// unit normal, first into the groups' sums in face order, then the groups'
// sums into a shared sum; the quick path adds the same products of
// quickAngle's angle w' in the same order. Every product passes through at
// most m additions into its group and at most as many groups (each group
// has a corner there), so each result is its real sum with every term
// scaled by a factor within gamma(2m + 1) of 1, gamma(n) = n u / (1 - n u)
// with u = 2^-53. With |w| <= pi (1 + 2^-40), |w'| <= pi + kQuickAngleError
// and |n_k| <= 1 + 4 u, each path lies within gamma(2m + 1) 3.2 m of its
// real sum, and the real sums within m kQuickAngleError (1 + 4 u) of each
// other:
//   |quick - exact| <= m (6.4 gamma(2m + 1) + 1.01 kQuickAngleError).
// With n = 2m + 1 < 2^34, gamma(n) < n u (1 + 2^-18).
double quickSumBound(uint32_t corners) {
    const double m = corners;
    const double gamma = (2.0 * m + 1.0) * 0x1p-53 * (1.0 + 0x1p-18);
    return m * (6.4 * gamma + 1.01 * kQuickAngleError);
}

// Let S' be `sum`, len' its length as computed here (and by summedNormal),
// and S any sum with |S_k - S'_k| <= bound. A length computed from three
// squares and two sums lies within a factor 1 +- 3u of the true one, and
// |S - S'| <= sqrt(3) bound <= 1.74e-3 len' here.
// - S is no sum of nothing: its computed length is at least
//   (1 - 3u) (len' / (1 + 3u) - 1.74e-3 len') > 0.99e-6 > kNothing, so
//   summedNormal normalises both.
// - Component k: summedNormal's 127 fl(S_k / len) rounds within 127 x 6 u
//   of 127 S_k / |S| (|S_k| <= |S|); the value here, S'_k times 127 / len'
//   rounded, within 127 x 5 u of 127 S'_k / |S'|; and for unit vectors
//   |S / |S| - S' / |S'|| <= 2 |S - S'| / |S'| < 3.5 bound / len'. So
//   summedNormal's value for S and the value here for S' lie within
//   127 (3.5 bound / len' + 11 u) of each other; when the value of S'
//   lies farther than that from every
//   half-integer, both lie between the same two and round to the same
//   integer, and the clamp gives both the same byte. The test below is
//   that distance times len' against 127 (3.6 bound + 1e-13 len'), without
//   a division: its few roundings (a few u of each side) are within the
//   margins of 3.6 over 3.5 and of 1e-13 over 12 u.
bool settledNormal(const double sum[3], double bound, Normal& out) {
    const double len = lengthOf(sum);
    if (!(len >= 1e-6) || !(len <= 1e300) || !(bound <= 1e-3 * len)) return false;
    const double reach = 127.0 * (3.6 * bound + 1e-13 * len);
    const double scale = 127.0 / len;  // one division for the three components
    int8_t byte[3];
    for (int k = 0; k < 3; ++k) {
        // |t| <= 127 (1 + 4u): the truncation is defined, and t - i, the
        // part past it, exact. The nearest half-integer is i +- 0.5, at
        // ||t - i| - 0.5|; away from it, rounding half away from zero (as
        // roundedNormal does) is i moved by one where |t - i| > 0.5.
        const double t = sum[k] * scale;
        const int i = static_cast<int>(t);
        const double part = t - i;
        if (!(std::fabs(std::fabs(part) - 0.5) * len > reach)) return false;
        byte[k] = clampedComponent(i + (part > 0.5 ? 1 : 0) - (part < -0.5 ? 1 : 0));
    }
    out = Normal{byte[0], byte[1], byte[2]};
    return true;
}

// The vertices' positions first, then passes over the faces in their order,
// so that every group's sum adds its faces in face order: the faces' planes
// and quick angles into the groups at their positions; each group's normal
// once, where the quick sums settle it; the positions they do not settle
// summed again with std::atan2's angles; each corner's normal from its
// group. An object that is one group (no chunk, or one mask on
// every face) has one group a position and skips the masks altogether.
void smoothCornerNormals(const Vec3f* vertices, uint32_t vertexCount, const Face* faces, uint32_t faceCount,
                         const uint32_t* masks, bool mirrored, SmoothingWork& work, std::vector<Normal>& out) {
    out.assign(std::size_t(faceCount) * 3, kUp);
    bool oneGroup = true;
    if (masks != nullptr) {
        for (uint32_t f = 1; f < faceCount && oneGroup; ++f) oneGroup = masks[f] == masks[0];
        if (faceCount != 0 && masks[0] == 0) oneGroup = false;
    }
    auto maskOf = [masks](uint32_t f) { return masks != nullptr ? masks[f] : 1u; };
    findPositions(vertices, vertexCount, work);
    const uint32_t* position = work.position.data();
    work.groupSum.assign(std::size_t(vertexCount) * 3, 0.0);
    if (!oneGroup) {
        work.groupMask.assign(vertexCount, 0);
        work.groupNext.assign(vertexCount, kNone);
    }

    // The sums take quickAngle's angles; a position where the bound of
    // their distance from the sums of std::atan2's angles leaves a normal
    // in doubt is summed again below with std::atan2's.
    work.positionCorners.assign(vertexCount, 0);
    // In runs of faces: their planes, then all their angles in one loop,
    // then their sums in face order.
    constexpr uint32_t kRun = 64;
    FacePlane plane[kRun];
    bool area[kRun];
    double y[3 * kRun], x[3 * kRun], weight[3 * kRun];
    for (uint32_t first = 0; first < faceCount; first += kRun) {
        const uint32_t run = faceCount - first < kRun ? faceCount - first : kRun;
        for (uint32_t i = 0; i < run; ++i) {
            const uint32_t f = first + i;
            const Face& face = faces[f];
            area[i] = inside(face, vertexCount) && facePlane(vertices, face, mirrored, plane[i]);
            for (int q = 0; q < 3; ++q) {
                y[3 * i + q] = area[i] ? plane[i].twiceArea : 1.0;
                x[3 * i + q] = area[i] ? cornerAcross(plane[i], q) : 1.0;
            }
        }
        quickAngles(y, x, 3 * run, weight);
        for (uint32_t i = 0; i < run; ++i) {
            const uint32_t f = first + i;
            const Face& face = faces[f];
            if (!inside(face, vertexCount)) continue;
            const uint32_t mask = maskOf(f);
            Normal* corner = &out[std::size_t(f) * 3];
            if (mask == 0) {
                if (area[i]) corner[0] = corner[1] = corner[2] = normalOf(plane[i].normal);
                continue;
            }
            const uint32_t at[3] = {position[face.a], position[face.b], position[face.c]};
            for (int q = 0; q < 3; ++q) {
                const uint32_t g = oneGroup ? at[q] : groupAt(work, at[q], mask, true);
                ++work.positionCorners[at[q]];
                if (!area[i]) continue;
                double* sum = &work.groupSum[std::size_t(g) * 3];
                for (int k = 0; k < 3; ++k) sum[k] += weight[3 * i + q] * plane[i].normal[k];
            }
        }
    }

    const std::size_t groups = work.groupSum.size() / 3;
    work.groupNormal.resize(groups);
    work.exactPositions = 0;
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (position[v] != v) continue;  // its groups are its position's
        // No corner there: the sums are zero on both paths.
        if (work.positionCorners[v] == 0) {
            (void)positionNormals(work, v, oneGroup, nullptr);
            continue;
        }
        const double bound = quickSumBound(work.positionCorners[v]);
        if (positionNormals(work, v, oneGroup, &bound)) continue;
        if (work.exactPositions++ == 0) work.redo.assign((std::size_t(vertexCount) + 63) / 64, 0);
        work.redo[v >> 6] |= uint64_t{1} << (v & 63);
    }
    if (work.exactPositions != 0) sumAgainExactly(vertices, vertexCount, faces, faceCount, masks, mirrored, oneGroup, work);
    // The sums are done with: a large object's are let go before the split
    // and the plan take their own space.
    if (work.groupSum.capacity() > kKeptElements) std::vector<double>().swap(work.groupSum);
    if (work.positionCorners.capacity() > kKeptElements) std::vector<uint32_t>().swap(work.positionCorners);

    for (uint32_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        const uint32_t mask = maskOf(f);
        if (mask == 0 || !inside(face, vertexCount)) continue;
        const uint32_t at[3] = {position[face.a], position[face.b], position[face.c]};
        Normal* corner = &out[std::size_t(f) * 3];
        bool own = false;
        Normal faceOwn{};
        for (int q = 0; q < 3; ++q) {
            const uint32_t g = oneGroup ? at[q] : groupAt(work, at[q], mask, false);
            const Normal n = work.groupNormal[g];
            if (n.x != kNothingMark) {
                corner[q] = n;
                continue;
            }
            if (!own) {
                faceOwn = ownNormal(vertices, face, mirrored);
                own = true;
            }
            corner[q] = faceOwn;
        }
    }
}

SmoothingChunk smoothingChunkFit(uint64_t bytes, uint32_t faceCount) {
    const uint64_t needed = uint64_t{faceCount} * 4;
    if (bytes < needed) return SmoothingChunk::tooShort;
    if (bytes > needed) return SmoothingChunk::tooLong;
    return SmoothingChunk::complete;
}

}  // namespace vorla
