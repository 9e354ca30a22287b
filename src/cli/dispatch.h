// Which handler reads which chunk of the scene, and which stage of the run
// takes what the walk hands on.
#pragma once

#include "geometry/scene_lights.h"
#include "reader/walker.h"

namespace vorla {

constexpr std::size_t kDispatchEntries = 21;
extern const DispatchEntry kDispatchTable[kDispatchEntries];
// The converter's stages (convert/): each object, texture and the scene's
// end written as it comes.
extern const StageHooks kStageHooks;

// Walks the open scene with the converter's own table and stages, its
// lights (-l) read first.
inline void walkScene(ConversionState& st) {
    readSceneLights(st);
    walkChunks(st, kDispatchTable, kDispatchEntries, kStageHooks);
}

}  // namespace vorla
