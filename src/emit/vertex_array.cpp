// The current object's vertex array: one Vtx_tn line per vertex with its
// position, texture coordinate and normal.
#include <cstring>

#include "common/numeric.h"
#include "emit/declarations.h"
#include "emit/emit.h"

namespace vorla {

namespace {

// A mapping coordinate in the vertex's texture-coordinate units (x 2048),
// saturated to 16 bits.
int textureUnits(float value) {
    return static_cast<int>(truncSaturate(static_cast<double>(value) * 64.0 * 32.0, INT16_MIN, INT16_MAX));
}

}  // namespace

void writeVertexArray(ConversionState& st) {
    TextWriter& out = st.streams.output;
    out.str("Vtx_tn Vtx_");
    out.str(st.options.prefix);
    out.str(st.object.objectName);
    out.str("[] = {\n");
    declareArray(st, "Vtx_tn", "Vtx_", st.object.objectName, "");
    const bool mapped = (st.object.objectFlags & kObjectMappingRead) != 0;
    for (uint16_t i = 0; i < st.object.vertexCount; ++i) {
        const Vec3f& v = st.tables.vertexTable[i];
        const float position[3] = {v.x, v.y, v.z};
        // The whole line is formatted in place: ten numbers of at most six
        // characters and their punctuation.
        char* const line = out.reserve(80);
        char* p = line;
        *p++ = '{';
        for (float component : position) {
            bool saturated = false;
            p += formatInt16(truncToInt16(component, &saturated), p);
            if (saturated) ++st.stats.badVertexCount;
            *p++ = ',';
        }
        *p++ = '0';
        *p++ = ',';
        if (mapped) {
            p += formatInt16(static_cast<int16_t>(textureUnits(st.tables.uvTable[i].u)), p);
            *p++ = ',';
            p += formatInt16(static_cast<int16_t>(textureUnits(st.tables.uvTable[i].v)), p);
            *p++ = ',';
        } else {
            std::memcpy(p, "0,0,", 4);
            p += 4;
        }
        const Normal& n = st.tables.normalTable[i];
        p += formatInt16(n.x, p);
        *p++ = ',';
        p += formatInt16(n.y, p);
        *p++ = ',';
        p += formatInt16(n.z, p);
        std::memcpy(p, ",255},\n", 7);
        p += 7;
        out.commit(static_cast<std::size_t>(p - line));
    }
    out.str("};\n\n");
}

}  // namespace vorla
