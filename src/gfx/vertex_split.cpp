#include "gfx/vertex_split.h"

namespace vorla {

namespace {

// Marks in `next`: the last split vertex of its vertex, and a vertex that
// no corner has reached yet. Split indices stay far below both (at most
// vertexCount + 3 x faceCount).
constexpr uint32_t kLast = UINT32_MAX;
constexpr uint32_t kUnreached = UINT32_MAX - 1;

// Chains kept from object to object up to this many split vertices.
constexpr std::size_t kKeptChains = 4096;

[[nodiscard]] bool sameNormal(const Normal& a, const Normal& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void splitVertices(const Face* faces, uint32_t faceCount, uint32_t vertexCount, const Normal* cornerNormals,
                   SplitVertices& out) {
    out.corners.assign(std::size_t(faceCount) * 3, kNoSplitVertex);
    out.source.resize(vertexCount);
    out.normals.assign(vertexCount, Normal{0, 0, 0});
    // next[k] chains the split vertices of one vertex, from the vertex's
    // own index on.
    out.next.assign(vertexCount, kUnreached);
    for (uint32_t v = 0; v < vertexCount; ++v) out.source[v] = v;
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount) continue;
        const uint16_t corner[3] = {face.a, face.b, face.c};
        for (uint32_t q = 0; q < 3; ++q) {
            const uint32_t v = corner[q];
            const Normal& n = cornerNormals[std::size_t(f) * 3 + q];
            uint32_t k = v;
            if (out.next[v] == kUnreached) {
                out.next[v] = kLast;
                out.normals[v] = n;
            } else {
                for (;;) {
                    if (sameNormal(out.normals[k], n)) break;
                    if (out.next[k] == kLast) {
                        const uint32_t added = uint32_t(out.source.size());
                        out.source.push_back(v);
                        out.normals.push_back(n);
                        out.next.push_back(kLast);
                        out.next[k] = added;
                        k = added;
                        break;
                    }
                    k = out.next[k];
                }
            }
            out.corners[std::size_t(f) * 3 + q] = k;
        }
    }
    // The chains are done with: a large object's are let go before the plan
    // takes its own space.
    if (out.next.capacity() > kKeptChains) std::vector<uint32_t>().swap(out.next);
}

uint32_t usedSplitVertices(const SplitVertices& split) {
    std::vector<uint8_t> seen(split.source.size(), 0);
    uint32_t used = 0;
    for (const uint32_t k : split.corners) {
        // The mark is tested first, as it would index far past `seen`.
        if (k == kNoSplitVertex || seen[k] != 0) continue;
        seen[k] = 1;
        ++used;
    }
    return used;
}

void splitVertexEntries(const Vec3f* positions, const MapCoord* uvs, const SplitVertices& split,
                        const uint32_t* order, uint32_t count, std::vector<VertexEntry>& out) {
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t k = order[i];
        const uint16_t v = static_cast<uint16_t>(split.source[k]);
        fillVertexEntry(out[i], positions, uvs, v, split.normals[k]);
    }
}

}  // namespace vorla
