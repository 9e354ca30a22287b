// TGA pictures, and the bitmaps the BMP reader leaves to option -t, decoded
// whole with stb_image (up to kMaxWholePicturePixels) and written as a texel
// array body, bottom row first, as a BMP's rows are stored. PNG and JPEG go
// to the row decoders (texture/picture_reader.h).
#pragma once

#include <cstdint>

#include "common/input.h"
#include "state/state.h"

namespace vorla {

// Reads the picture in `file`, open at its start; fileName, the upper-cased
// name, is for the messages. Returns 0 on success, -2 when the file is not a
// TGA or BMP picture that can be decoded, or is too large (the caller has
// already refused a BMP that the BMP reader did not hand over). On a negative
// result nothing is written and textureWidth/textureHeight keep their values.
int8_t readStbPicture(ConversionState& st, const char* fileName, InputFile& file);

}  // namespace vorla
