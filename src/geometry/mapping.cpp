// Mapping coordinates (0x4140): one (u, v) pair per vertex, each component
// clamped to -16..16 and counted for the run's summary; with -g moved into
// the console's range by whole texture periods instead.
#include "geometry/geometry.h"
#include "geometry/list_chunk.h"
#include "geometry/mapping_shift.h"
#include "gfx/vertex_entry.h"

namespace vorla {

namespace {

// Clamps one component as read; true when it was out of range.
bool clampComponent(float& value) {
    if (value > 16.0f) {
        value = 16.0f;
        return true;
    }
    if (value < -16.0f) {
        value = -16.0f;
        return true;
    }
    return false;
}

// With -g the coordinates move by whole texture periods (one period is UV
// 0..1, the whole texture) until their range is centred near zero, where
// the console's texture coordinates reach; a component still outside
// is counted, and its entry holds the nearer end of the range.
void centreMapping(ConversionState& st, uint16_t count) {
    MapCoord* const uvs = st.tables.uvs;
    applyShift(uvs, count, centringShift(uvs, count, 1.0));
    for (uint16_t i = 0; i < count; ++i) {
        if (!textureUnitsFit(uvs[i].u)) ++st.stats.badMapCount;
        if (!textureUnitsFit(uvs[i].v)) ++st.stats.badMapCount;
    }
}

}  // namespace

void readMappingCoordinates(ConversionState& st) {
    static constexpr ListKind kMapCoords{"Creating %d MapCoords:\n", "Creating %u MapCoords:\n", "MAPcoords",
                                         "MAPcoords (Vtx)", false};
    uint16_t count = 0;
    if (!openList(st, kMapCoords, count) || !listEntriesPresent(st, count, 8)) return;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t bytes[8];
        st.streams.input.readExact(bytes, sizeof bytes);
        MapCoord& uv = st.tables.uvs[i];
        uv.u = loadF32(bytes);
        uv.v = loadF32(bytes + 4);
        st.stats.totalMapCount += 2;
        if (st.profile.mappingCentred) continue;
        if (clampComponent(uv.u)) ++st.stats.badMapCount;
        if (clampComponent(uv.v)) ++st.stats.badMapCount;
    }
    if (st.profile.mappingCentred) centreMapping(st, count);
    st.object.flags |= kObjectMappingRead;
}

}  // namespace vorla
