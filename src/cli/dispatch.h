// Which handler reads which chunk of the scene.
#pragma once

#include "reader/walker.h"

namespace vorla {

constexpr std::size_t kDispatchEntries = 21;
extern const DispatchEntry kDispatchTable[kDispatchEntries];

// Walks the open scene with the converter's own table.
inline void walkScene(ConversionState& st) { walkChunks(st, kDispatchTable, kDispatchEntries); }

}  // namespace vorla
