// The scene display list's text: the plan of gfx/scene_list.h formatted
// line by line; when the scene has waypoints, the waypoint section follows.
#include "gfx/scene_list.h"

#include <array>

#include "emit/declarations.h"
#include "emit/emit.h"
#include "emit/name_walk.h"
#include "emit/waypoints.h"

namespace vorla {

void writeSceneCommand(TextWriter& out, const char* prefix, const SceneCommand& command, const char* materialName,
                       const char* objectName) {
    switch (command.op) {
    case SceneOp::textureLoad: {
        const TextureLoad& load = command.load;
        out.printf("gsDPLoadTextureBlock(Text_%s%s, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n\t\t", prefix, materialName);
        out.u32(load.width);
        out.put(',');
        out.u32(load.height);
        out.str(", 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n\t\t");
        out.u32(load.maskS);
        out.put(',');
        out.u32(load.maskT);
        out.printf(", %s, %s),\n", textureShiftText(load.shiftS), textureShiftText(load.shiftT));
        break;
    }
    case SceneOp::callList:
        out.printf("gsSPDisplayList(Vtx_%s%s_dl),\n", prefix, objectName);
        break;
    case SceneOp::end:
        out.str("gsSPEndDisplayList(),\n");
        break;
    }
}

void writeSceneList(ConversionState& st) {
    if (st.walk.walkEnded || st.tables.objectNameList == nullptr || st.tables.objectMaterial == nullptr ||
        st.tables.materialTable == nullptr) {
        return;
    }
    st.walk.walkEnded = true;
    std::array<SceneObject, kMaxObjects> objects;
    std::array<const char*, kMaxObjects> names;
    uint16_t count = 0;
    bool waypoints = false;
    forEachRegisteredName(st, [&](const char* name, int k) {
        const bool waypoint = name[0] == '#';
        // An object left out draws nothing, as a waypoint does.
        objects[count] = SceneObject{waypoint || st.registry.leftOut[k], st.tables.objectMaterial[k]};
        names[count++] = name;
        waypoints = waypoints || waypoint;
    });
    std::array<TextureSize, kMaxMaterials> sizes;
    for (int m = 0; m < kMaxMaterials; ++m) sizes[m] = st.tables.materialTable[m].writtenSize;
    std::vector<SceneCommand> plan;
    planSceneList(objects.data(), count, sizes.data(), kMaxMaterials, plan);

    TextWriter& out = st.streams.output;
    out.printf("Gfx Wtx_%s%s_dl[] = {\n", st.options.prefix, st.options.outputBaseName);
    declareArray(st, "Gfx", "Wtx_", st.options.outputBaseName, "_dl");
    for (const SceneCommand& command : plan) {
        const char* materialName = command.op == SceneOp::textureLoad ? st.tables.materialTable[command.index].name : "";
        const char* objectName = command.op == SceneOp::callList ? names[command.index] : "";
        writeSceneCommand(out, st.options.prefix, command, materialName, objectName);
    }
    out.str("};\n\n");
    if (st.record.active) {
        st.record.sceneList = plan;
        for (uint16_t k = 0; k < count; ++k) st.record.object(k).material = objects[k].material;
    }
    if (waypoints) writeWaypointSection(st);
}

}  // namespace vorla
