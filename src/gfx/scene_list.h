// The scene display list as values: per drawn object a texture load when its
// material differs from the one loaded last, then a call of the object's own
// list; an end after the last one. With -g each object's material state
// stands before its call instead (gfx/material_state.h). The text is written
// elsewhere.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/material_state.h"
#include "gfx/scene_command.h"
#include "gfx/texture_load.h"

namespace vorla {

// A registered object as the scene list sees it. A material at or above the
// plan's material count (kNoMaterial for none) loads nothing.
struct SceneObject {
    bool drawsNothing;  // a waypoint, or an object left out: no call
    uint8_t material;
    // -k: the matrix the object is drawn through (-1: none), and the
    // registered object drawn (-1: the object's place in the array), so that
    // one object may be drawn more than once.
    int32_t matrix = -1;
    int32_t object = -1;
};

// Plans the list of `count` objects in registration order into `out`
// (cleared first). materialSizes[m] is the size material m's texel array is
// written at, for m below materialCount. Before the first object nothing
// counts as loaded.
void planSceneList(const SceneObject* objects, uint16_t count, const TextureSize* materialSizes,
                   uint16_t materialCount, std::vector<SceneCommand>& out);

// The same with -g: every drawn object in its material's state, as
// planMaterialStates decides it, each call of a draw turned into the call of
// its registered object, inside a pushed matrix for an object drawn through
// one. materials[m] is what material m draws with,
// for m below materialCount; an object of any other material is unbound.
void planMaterialSceneList(const SceneObject* objects, uint16_t count, const DrawnMaterial* materials,
                           uint16_t materialCount, std::vector<SceneCommand>& out);

// What the scene's own lights (-l) add to a planned list.
enum class SceneLightCommands : uint8_t {
    directional,  // setLights(lightCount) before everything else
    baked,        // lightingOff before everything else, lightingOn before the end
};

// Adds those commands to `plan`, a list planned above (ending with its end).
void addLightCommands(std::vector<SceneCommand>& plan, SceneLightCommands which, uint16_t lightCount);

}  // namespace vorla
