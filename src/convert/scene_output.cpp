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

// A base name the cut shortened gives the scene list, and the waypoint
// function when there is one, the names of any other output whose name
// begins with the same characters: said, with the names written.
void warnOfCutBaseName(ConversionState& st, const std::string& function) {
    bool cut = false;
    const std::size_t limit = st.profile.outputBaseNameMax();
    const std::string base = makeOutputBaseName(st.options.destinationPath, limit, &cut);
    if (!cut) return;
    const std::string list = "Wtx_" + std::string(st.options.prefix) + base + "_dl";
    const unsigned kept = static_cast<unsigned>(limit);
    const char* const advice = "-p keeps the scene lists apart, -g keeps the whole name";
    if (function.empty()) {
        report(st, LineKind::warning,
               "\nWarning \"%s\" is cut to %u characters in \"%s\"; another file whose name begins with the same %u "
               "characters gets the same name: %s\n",
               st.options.destinationPath, kept, list.c_str(), kept, advice);
    } else {
        report(st, LineKind::warning,
               "\nWarning \"%s\" is cut to %u characters in \"%s\" and \"%s\"; another file whose name begins with "
               "the same %u characters gets the same names: %s\n",
               st.options.destinationPath, kept, list.c_str(), function.c_str(), kept, advice);
    }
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
        objects[count] = SceneObject{waypoint || st.registry.leftOut[k], st.tables.objectMaterial[k]};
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
    std::string function;
    if (waypoints || st.profile.waypointFunctionAlways()) function = writeWaypointSection(st);
    warnOfCutBaseName(st, function);
}

}  // namespace vorla
