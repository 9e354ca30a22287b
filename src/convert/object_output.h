// A mesh object once its face list is read: its display list planned and its
// vertex array's entries made (gfx/), then both written (emit/). With -g the
// object may be left out, and the summary's figures are counted here.
#pragma once

#include "emit/emit.h"
#include "state/state.h"

namespace vorla {

// How the vertex rows of an object's array are written: with the colours
// the scene's lights baked into them, else braced in the game form (so the
// file compiles without a warning) or flat as the default form has them.
[[nodiscard]] VertexRows vertexRows(const OutputProfile& profile, bool coloursBaked);

// Plans and writes the current mesh object, registered as `object` (a
// waypoint object writes nothing and is not passed here). Without -g: the array when the object
// has a vertex list, then the cached list. With -g: an object with faces
// but no vertex list is left out of the file and the scene list, with a
// warning; faces past the vertex list are left out of the plan, with a
// warning (and marked left out); an object without entries writes no array.
void writeObject(ConversionState& st, RegisteredObject& object);

}  // namespace vorla
