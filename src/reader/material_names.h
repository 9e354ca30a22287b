// Helpers shared by the material name and mapping file name chunks.
#pragma once

#include <cstddef>

#include "state/state.h"

namespace vorla {

// Longest name kept from a face material list.
constexpr std::size_t kFaceMaterialNameMax = 64;

// Reads a name chunk's data (its length is the low 16 bits of chunkLength,
// less the header) into `out`: at most capacity - 1 characters are kept, the
// field is NUL-filled behind the name, and the rest of the data is read
// over. False, with the error reported, when the input ends first.
bool readChunkName(ConversionState& st, char* out, std::size_t capacity);

// True, with the message printed and errorFlag raised, when all material
// records are complete and no further one can be filled.
bool materialTableFull(ConversionState& st);

// Names equal up to and including their terminator within 32 positions.
bool sameName32(const char* a, const char* b);

}  // namespace vorla
