/*
 * Builds vertex array entries in bulk and counts what the 16-bit fields cannot hold, for positions
 * by component and for texture coordinates by face.
 */
#include "gfx/vertex_entry.h"

namespace vorla {

uint32_t vertexEntries(const Vec3f* positions, const MapCoord* uvs, const Normal* normals, const uint32_t* order,
                       uint32_t count, std::vector<VertexEntry>& out) {
    out.resize(count);
    uint32_t saturated = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t v = static_cast<uint16_t>(order != nullptr ? order[i] : i);
        // A vertex that `order` repeats gets an entry each time, and its saturated components
        // count again each time.
        out[i] = vertexEntry(positions, uvs, normals, v);
        saturated += out[i].saturated;
    }
    return saturated;
}

uint32_t saturatedComponents(const Vec3f* positions, uint32_t count) {
    uint32_t saturated = 0;
    for (uint32_t i = 0; i < count; ++i) {
        bool sx = false, sy = false, sz = false;
        // Only the flags matter here; the converted values are dropped.
        truncToInt16(positions[i].x, &sx);
        truncToInt16(positions[i].y, &sy);
        truncToInt16(positions[i].z, &sz);
        saturated += uint32_t{sx} + uint32_t{sy} + uint32_t{sz};
    }
    return saturated;
}

uint32_t facesLeavingTextureRange(const Face* faces, uint32_t faceCount, uint32_t vertexCount, const MapCoord* uvs) {
    // Reads uvs unchecked, so the corner range test below must come first. A u of 16 gives 32768
    // and does not fit, while -16 does.
    auto fits = [uvs](uint16_t v) { return textureUnitsFit(uvs[v].u) && textureUnitsFit(uvs[v].v); };
    uint32_t leaving = 0;
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount) continue;
        if (!fits(face.a) || !fits(face.b) || !fits(face.c)) ++leaving;
    }
    return leaving;
}

}  // namespace vorla
