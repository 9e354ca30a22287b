// The sections a mesh object writes once its face list is read: its vertex
// array and its display list, batched with -g.
#pragma once

#include "state/state.h"

namespace vorla {

// Writes the current mesh object (a waypoint object writes nothing).
void writeObject(ConversionState& st);

}  // namespace vorla
