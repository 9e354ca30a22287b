// Mapping coordinates (0x4140): one (u, v) pair per vertex, each component
// clamped to -16..16 and counted for the run's summary.
#include "geometry/geometry.h"
#include "reader/walker.h"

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

}  // namespace

void readMappingCoordinates(ConversionState& st) {
    uint16_t count = 0;
    if (!st.input.readU16(count)) {
        reportUnexpectedEnd(st);
        return;
    }
    st.console->printf("Creating %d MapCoords:\n", count);
    if (count > kMaxMapCoords) {
        st.console->printf("Object \"%s\" has too many MAPcoords\n", st.objectName);
        st.console->printf("MAPcoords (Vtx):%d (MAX:%d)\n", count, kMaxMapCoords);
        st.errorFlag = 1;
        return;
    }
    if (st.input.remaining() < 8u * count) {
        reportUnexpectedEnd(st);
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t bytes[8];
        st.input.readExact(bytes, sizeof bytes);
        MapCoord& uv = st.uvTable[i];
        uv.u = loadF32(bytes);
        uv.v = loadF32(bytes + 4);
        if (clampComponent(uv.u)) ++st.badMapCount;
        if (clampComponent(uv.v)) ++st.badMapCount;
        st.totalMapCount += 2;
    }
    st.objectFlags |= kObjectMappingRead;
}

}  // namespace vorla
