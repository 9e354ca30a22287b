// The numbers of one Vtx_tn entry as the vertex array writes them: the
// position in whole units, the texture coordinate in the microcode's S/T
// units and the normal's three bytes (or, baked, a Vtx_t entry's colour). The text of the array and any picture
// drawn from the converted scene start from these same values.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/mesh_types.h"
#include "common/numeric.h"

namespace vorla {

struct VertexEntry {
    int16_t x, y, z;     // position, each component truncated and saturated to 16 bits
    int16_t s, t;        // texture coordinate x 2048 (UV 0..1 spans 32 texels), saturated; 0 when unmapped
    int8_t nx, ny, nz;   // the normal as stored
    uint8_t saturated;   // how many of x, y, z were out of the 16-bit range (0 to 3)
    // With -l:bake, the colour the scene's lights give the vertex, which a
    // Vtx_t entry carries in place of the normal.
    uint8_t r, g, b;
};

// A mapping coordinate in the entry's texture-coordinate units (x 64 x 32),
// truncated and saturated to 16 bits.
inline int16_t textureUnits(float value) {
    return static_cast<int16_t>(truncSaturate(static_cast<double>(value) * 64.0 * 32.0, INT16_MIN, INT16_MAX));
}

// Sets `e` to the entry of vertex i with the given normal, every field
// (filled in place: an entry built elsewhere and copied in as a whole waits
// for its narrow stores). `uvs` is null for an object without mapping
// coordinates; i must index the given tables.
inline void fillVertexEntry(VertexEntry& e, const Vec3f* positions, const MapCoord* uvs, uint16_t i,
                            const Normal& normal) {
    std::memset(&e, 0, sizeof e);  // the padding too, as a value-initialised entry has it
    bool sx = false, sy = false, sz = false;
    e.x = truncToInt16(positions[i].x, &sx);
    e.y = truncToInt16(positions[i].y, &sy);
    e.z = truncToInt16(positions[i].z, &sz);
    e.saturated = static_cast<uint8_t>(int{sx} + int{sy} + int{sz});
    if (uvs != nullptr) {
        e.s = textureUnits(uvs[i].u);
        e.t = textureUnits(uvs[i].v);
    }
    e.nx = normal.x;
    e.ny = normal.y;
    e.nz = normal.z;
}

// The entry of vertex i with the given normal, as fillVertexEntry makes it.
inline VertexEntry vertexEntryWith(const Vec3f* positions, const MapCoord* uvs, uint16_t i, const Normal& normal) {
    VertexEntry e;
    fillVertexEntry(e, positions, uvs, i, normal);
    return e;
}

// The entry of vertex i, with its normal from `normals`.
inline VertexEntry vertexEntry(const Vec3f* positions, const MapCoord* uvs, const Normal* normals, uint16_t i) {
    return vertexEntryWith(positions, uvs, i, normals[i]);
}

// A mapping coordinate component the entry holds as it is: in texture units
// within -32768..32767 once truncated (S10.5, UV -16 up to 16).
[[nodiscard]] inline bool textureUnitsFit(float value) {
    const double units = static_cast<double>(value) * 64.0 * 32.0;
    return units > -32769.0 && units < 32768.0;
}

// Replaces `out` by the entries of vertices 0 .. count-1, or of vertices
// order[0 .. count-1] when `order` is given (a batched array). Returns the
// saturated components of the entries made.
uint32_t vertexEntries(const Vec3f* positions, const MapCoord* uvs, const Normal* normals, const uint32_t* order,
                       uint32_t count, std::vector<VertexEntry>& out);

// The position components of vertices 0 .. count-1 outside the 16-bit
// range, as their entries count them.
uint32_t saturatedComponents(const Vec3f* positions, uint32_t count);

// The faces among faces[0 .. faceCount-1] with every corner below
// `vertexCount` and a corner whose mapping coordinate does not fit the
// entry's texture units (textureUnitsFit).
uint32_t facesLeavingTextureRange(const Face* faces, uint32_t faceCount, uint32_t vertexCount, const MapCoord* uvs);

}  // namespace vorla
