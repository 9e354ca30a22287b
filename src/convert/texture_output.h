// A material's texture once its picture is decoded: its texel array written
// (emit/), and with -v kept for the picture.
#pragma once

#include "reader/walker.h"
#include "state/state.h"

namespace vorla {

// Writes the texel array of the texture (left open when it has no texels)
// and its declaration for -d; with -v keeps the texture for the picture.
// A texture that loads an earlier record's array writes nothing.
void writeTexture(ConversionState& st, const MaterialTexture& texture);

}  // namespace vorla
