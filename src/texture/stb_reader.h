// The reader of PNG, TGA and JPEG textures (option -t): the picture is
// decoded whole with stb_image and written as a texel array body, bottom row
// first, as a BMP's rows are stored.
#pragma once

#include <cstdint>

#include "state/state.h"

namespace vorla {

// Pictures with more pixels than this are refused like an undecodable file.
constexpr uint64_t kMaxDecodedPixels = 16000000;

// Texel of a decoded pixel. With an alpha channel the alpha bit is 1 when
// alpha is at least 128; without one it is 0 only when red, green and blue
// all fall to 0 in 5 bits.
uint16_t decodedTexel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, bool hasAlpha);

// fileName: the upper-cased name, for the messages; writtenName: the name as
// the scene wrote it, for the lookup. Returns 0 on success, -1 when no file
// is found, -2 when the file is not a PNG, TGA or JPEG picture that can be
// decoded (or is too large). On a negative result nothing is written and
// textureWidth/textureHeight keep their values.
// A BMP file is decoded only when `bitmap` (the BMP reader left it to this
// one); otherwise it is refused like any file of another kind.
int8_t readStbImage(ConversionState& st, const char* fileName, const char* writtenName, bool bitmap = false);

}  // namespace vorla
