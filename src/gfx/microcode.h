// The microcode a game runs, as far as the display lists care: which vertex
// buffer its lists are planned for (-g), or none for the default list.
#pragma once

#include <cstdint>

#include "gfx/batch.h"

namespace vorla {

enum class Microcode : uint8_t { none, f3d, f3dex, f3dex2 };

// The microcode a -g name stands for, the letters in any case; false for
// any other name.
bool microcodeNamed(const char* name, Microcode& out);
// The name in upper case ("F3DEX2"); "" for none.
const char* microcodeName(Microcode microcode);
// The buffer the batched lists of that microcode are planned for.
const BufferRules& microcodeRules(Microcode microcode);

}  // namespace vorla
