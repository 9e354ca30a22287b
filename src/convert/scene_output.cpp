#include "convert/scene_output.h"

#include <array>
#include <utility>
#include <vector>

#include "convert/keyframe_output.h"
#include "convert/waypoints.h"
#include "emit/emit.h"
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
        DrawnMaterial drawn =
            DrawnMaterial::textured(m, load, record.alpha, mapTextureAlpha(record.textureAlpha, record.map.tiling));
        drawn.array = record.textureArray;
        return drawn;
    }
    return DrawnMaterial::colour(m, record.r, record.g, record.b, record.alpha);
}

// A base name the cut shortened gives the scene list, and the waypoint
// function when there is one, the names of any other output whose name
// begins with the same characters: said, with the names written.
void warnOfCutBaseName(ConversionState& st, const std::string& function) {
    const CFileWriter& file = *st.streams.file;
    if (!file.baseNameCut()) return;
    const std::string list = std::string("Wtx_") + file.prefix() + file.baseName() + "_dl";
    const unsigned kept = static_cast<unsigned>(file.baseNameMax());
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

// The scene's own lights (-l) in the list: the lights array written before
// it and set first, or with baked vertex colours the lighting turned off
// around the objects.
void addSceneLights(ConversionState& st, std::vector<SceneCommand>& plan) {
    if (st.options.lighting == LightingMode::baked) {
        addLightCommands(plan, SceneLightCommands::baked, 0);
        return;
    }
    const DirectionalLights lights = directionalLights(st.lights.lighting, st.lights.drawn.centre());
    emitLightsArray(*st.streams.file, lights);
    addLightCommands(plan, SceneLightCommands::directional, static_cast<uint16_t>(lights.lights.size()));
    if (st.record.active) st.record.lights = lights;
}

}  // namespace

void writeSceneList(ConversionState& st) {
    if (st.walk.walkEnded || st.tables.materials == nullptr) return;
    st.walk.walkEnded = true;
    const std::vector<RegisteredObject>& registered = st.registry.objects;
    std::array<SceneObject, kMaxObjects> objects;
    std::array<const char*, kMaxObjects> names;
    const uint16_t count = static_cast<uint16_t>(registered.size());
    bool waypoints = false;
    for (uint16_t k = 0; k < count; ++k) {
        objects[k] = SceneObject{registered[k].drawsNothing(), registered[k].material};
        names[k] = registered[k].name;
        waypoints = waypoints || registered[k].isWaypoint();
    }
    std::array<const char*, kMaxMaterials> materialNames;
    for (int m = 0; m < kMaxMaterials; ++m) materialNames[m] = st.tables.materials[m].name;
    std::vector<SceneCommand> plan;
    if (st.profile.materialState()) {
        // Only complete records are bound; any other index draws unbound.
        const uint16_t complete = st.registry.materialCount < kMaxMaterials ? st.registry.materialCount : kMaxMaterials;
        std::array<DrawnMaterial, kMaxMaterials> materials;
        for (uint16_t m = 0; m < complete; ++m) {
            materials[m] = drawnMaterialOf(st.tables.materials[m], static_cast<uint8_t>(m));
        }
        if (drawsThroughKeyframer(st)) {
            // -k: each node's drawing of an object, in its own matrix.
            const std::vector<SceneObject> drawings =
                keyframedSceneObjects(st, std::vector<SceneObject>(objects.begin(), objects.begin() + count));
            writeKeyframeArrays(st);
            planMaterialSceneList(drawings.data(), static_cast<uint16_t>(drawings.size()), materials.data(), complete,
                                  plan);
        } else {
            planMaterialSceneList(objects.data(), count, materials.data(), complete, plan);
        }
    } else {
        std::array<TextureSize, kMaxMaterials> sizes;
        for (int m = 0; m < kMaxMaterials; ++m) sizes[m] = st.tables.materials[m].writtenSize;
        planSceneList(objects.data(), count, sizes.data(), kMaxMaterials, plan);
    }
    if (st.lights.active) addSceneLights(st, plan);
    emitSceneList(*st.streams.file, plan, materialNames.data(), names.data(), st.keyframe.matrixName.c_str());
    if (st.record.active) {
        // The picture's record: the list as planned, and each registered
        // object's sections, which its calls draw.
        st.record.sceneList = plan;
        st.record.objects.clear();
        for (RegisteredObject& object : st.registry.objects) st.record.objects.push_back(std::move(object.written));
    }
    std::string function;
    if (waypoints || st.profile.waypointFunctionAlways()) function = writeWaypointSection(st);
    warnOfCutBaseName(st, function);
}

}  // namespace vorla
