// Which handler reads which chunk of the scene.
#pragma once

#include "geometry/scene_lights.h"
#include "reader/walker.h"

namespace vorla {

constexpr std::size_t kDispatchEntries = 21;
extern const DispatchEntry kDispatchTable[kDispatchEntries];

// Walks the open scene with the converter's own table, its lights (-l)
// read first.
inline void walkScene(ConversionState& st) {
    readSceneLights(st);
    walkChunks(st, kDispatchTable, kDispatchEntries);
}

}  // namespace vorla
