// The scene display list as values: per drawn object a texture load when its
// material differs from the one loaded last, then a call of the object's own
// list; an end after the last one. The text is written elsewhere.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/texture_load.h"

namespace vorla {

enum class SceneOp : uint8_t { textureLoad, callList, end };

struct SceneCommand {
    SceneOp op;
    uint16_t index;    // textureLoad: the material; callList: the registered object
    TextureLoad load;  // textureLoad: its parameters
};

// A registered object as the scene list sees it. A material at or above the
// plan's material count (255 for none) loads nothing.
struct SceneObject {
    bool waypoint;  // waypoints draw nothing
    uint8_t material;
};

// Plans the list of `count` objects in registration order into `out`
// (cleared first). materialSizes[m] is the size material m's texel array is
// written at, for m below materialCount. Before the first object nothing
// counts as loaded.
void planSceneList(const SceneObject* objects, uint16_t count, const TextureSize* materialSizes,
                   uint16_t materialCount, std::vector<SceneCommand>& out);

}  // namespace vorla
