// The scene display list: for every mesh object, a texture load when its
// material differs from the one loaded last, then a call of its own list.
// Waypoint objects ('#' names) draw nothing; when there are any, the
// waypoint section follows.
#include "emit/declarations.h"
#include "emit/name_walk.h"
#include "emit/waypoints.h"
#include "emit/emit.h"

namespace vorla {

void writeSceneList(ConversionState& st) {
    if (st.walk.walkEnded || st.tables.objectNameList == nullptr || st.tables.objectMaterial == nullptr ||
        st.tables.materialTable == nullptr) {
        return;
    }
    st.walk.walkEnded = true;
    TextWriter& out = st.streams.output;
    out.printf("Gfx Wtx_%s%s_dl[] = {\n", st.options.prefix, st.options.outputBaseName);
    declareArray(st, "Gfx", "Wtx_", st.options.outputBaseName, "_dl");
    uint16_t lastLoaded = 0xFFFF;
    int waypoints = 0;
    RegisteredNames names(st);
    const char* name = nullptr;
    int k = 0;
    while (names.next(name, k)) {
        if (name[0] == '#') {
            ++waypoints;
            continue;
        }
        const uint8_t m = st.tables.objectMaterial[k];
        if (m != kNoMaterial && m != lastLoaded && m < kMaxMaterials) {
            out.printf("gsDPLoadTextureBlock(Text_%s%s, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n", st.options.prefix,
                       st.tables.materialTable[m].name);
            out.str("\t\t32,32, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n");
            out.str("\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n");
            lastLoaded = m;
        }
        out.printf("gsSPDisplayList(Vtx_%s%s_dl),\n", st.options.prefix, name);
    }
    out.str("gsSPEndDisplayList(),\n");
    out.str("};\n\n");
    if (waypoints > 0) writeWaypointSection(st);
}

}  // namespace vorla
