// The current object's vertex array: one Vtx_tn line per vertex with its
// position, texture coordinate and normal.
#include "cli/numeric.h"
#include "reader/handlers.h"

namespace vorla {

namespace {

// A mapping coordinate in the vertex's texture-coordinate units (x 2048),
// saturated to 16 bits.
int textureUnits(float value) {
    return static_cast<int>(truncSaturate(static_cast<double>(value) * 64.0 * 32.0, INT16_MIN, INT16_MAX));
}

}  // namespace

void writeVertexArray(ConversionState& st) {
    TextWriter& out = st.output;
    out.str("Vtx_tn Vtx_");
    out.str(st.prefix);
    out.str(st.objectName);
    out.str("[] = {\n");
    const bool mapped = (st.objectFlags & 0x02) != 0;
    for (uint16_t i = 0; i < st.vertexCount; ++i) {
        const Vec3f& v = st.vertexTable[i];
        const float position[3] = {v.x, v.y, v.z};
        out.put('{');
        for (float component : position) {
            bool saturated = false;
            out.d16(truncToInt16(component, &saturated));
            if (saturated) ++st.badVertexCount;
            out.put(',');
        }
        out.str("0,");
        if (mapped) {
            out.d16(textureUnits(st.uvTable[i].u));
            out.put(',');
            out.d16(textureUnits(st.uvTable[i].v));
            out.put(',');
        } else {
            out.str("0,0,");
        }
        const Normal& n = st.normalTable[i];
        out.d16(n.x);
        out.put(',');
        out.d16(n.y);
        out.put(',');
        out.d16(n.z);
        out.str(",255},\n");
    }
    out.str("};\n\n");
}

}  // namespace vorla
