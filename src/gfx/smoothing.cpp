#include "gfx/smoothing.h"

#include <cmath>


namespace vorla {

namespace {

constexpr uint32_t kNoCorner = UINT32_MAX;
constexpr Normal kUp{0, 0, 127};

// A face is degenerate when twice its area is below this fraction of its
// longest side squared: its height is then a millionth of that side or less,
// which single-precision coordinates (24 bits) cannot tell from a line, and
// its normal would be noise. NaN and infinite coordinates fail the test too.
constexpr double kFlatRatio = 1e-6;
// A corner's sum shorter than this is taken for nothing (opposite faces
// that cancel); a sum of unit vectors is otherwise far longer.
constexpr double kNothing = 1e-9;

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

// The unit normal and the three corner angles of face f; false for a
// degenerate face, which then has neither.
[[nodiscard]] bool faceGeometry(const Vec3f* vertices, const Face& face, bool mirrored, double normal[3], double angle[3]) {
    const Vec3f p[3] = {vertices[face.a], vertices[face.b], vertices[face.c]};
    const Vec3d e[3] = {difference(p[1], p[0]), difference(p[2], p[1]), difference(p[0], p[2])};
    const Vec3d n = cross(e[0], Vec3d{-e[2].x, -e[2].y, -e[2].z});
    const double twiceArea = length(n);
    double longest = dot(e[0], e[0]);
    if (dot(e[1], e[1]) > longest) longest = dot(e[1], e[1]);
    if (dot(e[2], e[2]) > longest) longest = dot(e[2], e[2]);
    if (!(twiceArea > kFlatRatio * longest) || !std::isfinite(twiceArea) || !std::isfinite(longest)) return false;
    const double sign = mirrored ? -1.0 : 1.0;
    normal[0] = sign * n.x / twiceArea;
    normal[1] = sign * n.y / twiceArea;
    normal[2] = sign * n.z / twiceArea;
    // The angle at corner q lies between the edge leaving it and the edge
    // arriving at it reversed; |u x w| is twice the area at every corner.
    for (int q = 0; q < 3; ++q) {
        const Vec3d& u = e[q];
        const Vec3d& in = e[(q + 2) % 3];
        angle[q] = std::atan2(twiceArea, -dot(u, in));
    }
    return true;
}

Normal normalOf(const double v[3]) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return roundedNormal(v[0] / len, v[1] / len, v[2] / len);
}

}  // namespace

Normal roundedNormal(double x, double y, double z) {
    auto component = [](double c) {
        const double r = std::round(c * 127.0);
        if (!(r > -127.0)) return int8_t{-127};  // also NaN
        if (r > 127.0) return int8_t{127};
        return static_cast<int8_t>(r);
    };
    return Normal{component(x), component(y), component(z)};
}

void smoothCornerNormals(const Vec3f* vertices, uint32_t vertexCount, const Face* faces, uint32_t faceCount,
                         const uint32_t* masks, bool mirrored, SmoothingWork& work, std::vector<Normal>& out) {
    out.assign(std::size_t(faceCount) * 3, kUp);
    work.faceNormal.assign(std::size_t(faceCount) * 3, 0.0);
    work.angle.assign(std::size_t(faceCount) * 3, 0.0);
    work.flat.assign(faceCount, 1);
    work.start.assign(std::size_t(vertexCount) + 1, 0);
    auto maskOf = [masks](uint32_t f) { return masks != nullptr ? masks[f] : 1u; };

    // The faces' own normals and angles, and the corners around each vertex.
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount) continue;
        ++work.start[face.a + 1];
        ++work.start[face.b + 1];
        ++work.start[face.c + 1];
        if (faceGeometry(vertices, face, mirrored, &work.faceNormal[std::size_t(f) * 3], &work.angle[std::size_t(f) * 3])) {
            work.flat[f] = 0;
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v) work.start[v + 1] += work.start[v];
    work.around.resize(work.start[vertexCount]);
    {
        std::vector<uint32_t>& fill = work.cornerGroup;  // a cursor per vertex while the lists are filled
        fill.assign(work.start.begin(), work.start.end() - 1);
        for (uint32_t f = 0; f < faceCount; ++f) {
            const Face& face = faces[f];
            if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount) continue;
            const uint16_t corner[3] = {face.a, face.b, face.c};
            for (uint32_t q = 0; q < 3; ++q) work.around[fill[corner[q]]++] = f * 3 + q;
        }
    }

    // Corners whose faces are flat by their mask, or have no sum, take the
    // face's own normal.
    auto ownNormal = [&](uint32_t corner) {
        const uint32_t f = corner / 3;
        return work.flat[f] != 0 ? kUp : normalOf(&work.faceNormal[std::size_t(f) * 3]);
    };
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint32_t first = work.start[v], last = work.start[v + 1];
        if (first == last) continue;
        // The distinct masks among the vertex's faces, each with the
        // weighted normals of its faces that have an area.
        work.groupMask.clear();
        work.groupSum.clear();
        work.cornerGroup.assign(last - first, kNoCorner);
        for (uint32_t i = first; i < last; ++i) {
            const uint32_t corner = work.around[i];
            const uint32_t f = corner / 3;
            const uint32_t mask = maskOf(f);
            if (mask == 0) continue;
            uint32_t g = 0;
            while (g < work.groupMask.size() && work.groupMask[g] != mask) ++g;
            if (g == work.groupMask.size()) {
                work.groupMask.push_back(mask);
                work.groupSum.insert(work.groupSum.end(), 3, 0.0);
            }
            work.cornerGroup[i - first] = g;
            if (work.flat[f] != 0) continue;
            const double weight = work.angle[corner];
            for (int k = 0; k < 3; ++k) work.groupSum[g * 3 + k] += weight * work.faceNormal[std::size_t(f) * 3 + k];
        }
        // Each mask's normal: the sums of every mask it shares a bit with.
        const std::size_t groups = work.groupMask.size();
        work.groupNormal.assign(groups * 3, 0.0);
        for (std::size_t g = 0; g < groups; ++g) {
            for (std::size_t h = 0; h < groups; ++h) {
                if ((work.groupMask[g] & work.groupMask[h]) == 0) continue;
                for (int k = 0; k < 3; ++k) work.groupNormal[g * 3 + k] += work.groupSum[h * 3 + k];
            }
        }
        for (uint32_t i = first; i < last; ++i) {
            const uint32_t corner = work.around[i];
            const uint32_t g = work.cornerGroup[i - first];
            const double* sum = g != kNoCorner ? &work.groupNormal[std::size_t(g) * 3] : nullptr;
            const bool something =
                sum != nullptr && std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) > kNothing;
            out[corner] = something ? normalOf(sum) : ownNormal(corner);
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
