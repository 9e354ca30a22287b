/*
 * Builds arrays of vertex entries and counts what does not fit their 16-bit fields. vertexEntries
 * leaves each conversion to fillVertexEntry and sums the counts it stores, while the two counting
 * functions work from the source tables without building entries.
 */
#include "gfx/vertex_entry.h"

namespace vorla {

uint32_t vertexEntries(const Vec3f* positions, const MapCoord* uvs, const Normal* normals, const uint32_t* order,
                       uint32_t count, std::vector<VertexEntry>& out) {
    out.resize(count);
    uint32_t saturated = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t v = static_cast<uint16_t>(order != nullptr ? order[i] : i);
        fillVertexEntry(out[i], positions, uvs, v, normals[v]);
        // Counts components, not vertices: an entry with x and z out of range adds 2.
        saturated += out[i].saturated;
    }
    return saturated;
}

uint32_t saturatedComponents(const Vec3f* positions, uint32_t count) {
    uint32_t saturated = 0;
    for (uint32_t i = 0; i < count; ++i) {
        bool sx = false, sy = false, sz = false;
        truncToInt16(positions[i].x, &sx);
        truncToInt16(positions[i].y, &sy);
        truncToInt16(positions[i].z, &sz);
        saturated += uint32_t{sx} + uint32_t{sy} + uint32_t{sz};
    }
    return saturated;
}

uint32_t facesLeavingTextureRange(const Face* faces, uint32_t faceCount, uint32_t vertexCount, const MapCoord* uvs) {
    // Each vertex tested once (1 where it does not fit), not at every corner.
    std::vector<uint8_t> outside(vertexCount);
    uint8_t any = 0;
    for (uint32_t v = 0; v < vertexCount; ++v) {
        // A coordinate that is not a number fails the comparisons in textureUnitsFit and counts as
        // outside. 16.0 gives 32,768 and is outside too, while -16.0 fits.
        outside[v] = textureUnitsFit(uvs[v].u) && textureUnitsFit(uvs[v].v) ? 0 : 1;
        any |= outside[v];
    }
    if (any == 0) return 0;
    uint32_t leaving = 0;
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        // Must come before the lookups below, which index `outside` by corner.
        if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount) continue;
        if ((outside[face.a] | outside[face.b] | outside[face.c]) != 0) ++leaving;
    }
    return leaving;
}

}  // namespace vorla
