// Mapping coordinates (0x4140): one (u, v) pair per vertex, each component
// clamped to -16..16 and counted for the run's summary. With -g they are
// kept as read: the object's texture map places them and moves them into
// the console's range when the object is written (gfx/mapping_shift.h).
#include "geometry/geometry.h"
#include "geometry/list_chunk.h"

namespace vorla {

namespace {

// Clamps one component as read; true when it was out of range.
[[nodiscard]] bool clampComponent(float& value) {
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

}  // namespace

void readMappingCoordinates(ConversionState& st) {
    static constexpr ListKind kMapCoords{"Creating %d MapCoords:\n", "Creating %u MapCoords:\n", "MAPcoords",
                                         "MAPcoords (Vtx)", false};
    uint16_t count = 0;
    if (!openList(st, kMapCoords, count) || !listEntriesPresent(st, count, 8)) return;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t bytes[8];
        (void)st.streams.input.readExact(bytes, sizeof bytes);  // listEntriesPresent checked the bytes
        MapCoord& uv = st.tables.uvs[i];
        uv.u = loadF32(bytes);
        uv.v = loadF32(bytes + 4);
        st.stats.totalMapCount += 2;
        if (st.profile.mappingCentred()) continue;
        if (clampComponent(uv.u)) ++st.stats.badMapCount;
        if (clampComponent(uv.v)) ++st.stats.badMapCount;
    }
    st.object.flags |= kObjectMappingRead;
}

}  // namespace vorla
