#include "convert/scene_output.h"

#include <array>
#include <vector>

#include "convert/waypoints.h"
#include "emit/emit.h"
#include "emit/name_walk.h"
#include "gfx/scene_list.h"

namespace vorla {

namespace {

// What material m draws with, with -g: a texture as its map's flags repeat
// it.
DrawnMaterial drawnMaterialOf(const MaterialRecord& record, uint8_t m) {
    if (record.textured) {
        TextureLoad load = textureLoad(record.writtenSize, record.format);
        load.mirror = mapMirrored(record.map.tiling);
        load.clamp = mapClamped(record.map.tiling);
        // A map that ignores its alpha is drawn opaque whatever its texels
        // ask.
        return DrawnMaterial::textured(m, load, record.alpha, mapTextureAlpha(record.textureAlpha, record.map.tiling));
    }
    return DrawnMaterial::colour(m, record.r, record.g, record.b, record.alpha);
}

}  // namespace

void writeSceneList(ConversionState& st) {
    if (st.walk.walkEnded || st.tables.nameList == nullptr || st.tables.objectMaterial == nullptr ||
        st.tables.materials == nullptr) {
        return;
    }
    st.walk.walkEnded = true;
    std::array<SceneObject, kMaxObjects> objects;
    std::array<const char*, kMaxObjects> names;
    uint16_t count = 0;
    bool waypoints = false;
    forEachRegisteredName(st, [&](const char* name, int k) {
        const bool waypoint = isWaypointName(name);
        // An object left out draws nothing, as a waypoint does.
        objects[count] = SceneObject{!waypoint && !st.registry.leftOut[k], st.tables.objectMaterial[k]};
        names[count++] = name;
        waypoints = waypoints || waypoint;
    });
    std::vector<SceneCommand> plan;
    if (st.profile.materialState()) {
        // Only complete records are bound; any other index draws unbound.
        const uint16_t complete = st.registry.materialCount < kMaxMaterials ? st.registry.materialCount : kMaxMaterials;
        std::array<DrawnMaterial, kMaxMaterials> materials;
        for (uint16_t m = 0; m < complete; ++m) {
            materials[m] = drawnMaterialOf(st.tables.materials[m], static_cast<uint8_t>(m));
        }
        planMaterialSceneList(objects.data(), count, materials.data(), complete, plan);
    } else {
        std::array<TextureSize, kMaxMaterials> sizes;
        for (int m = 0; m < kMaxMaterials; ++m) sizes[m] = st.tables.materials[m].writtenSize;
        planSceneList(objects.data(), count, sizes.data(), kMaxMaterials, plan);
    }
    emitSceneList(st, plan, names.data());
    if (st.record.active) st.record.sceneList = plan;
    if (waypoints || st.profile.waypointFunctionAlways()) writeWaypointSection(st);
}

}  // namespace vorla
