// TGA pictures, and the bitmaps the BMP reader leaves to option -t, decoded
// whole with stb_image (up to kMaxWholePicturePixels). PNG and JPEG go to
// the row decoders (texture/picture_reader.h).
#pragma once

#include "common/input.h"
#include "texture/decoded_texture.h"

namespace vorla {

// The picture in `file`, open at its start. Fails with wrongMagic when the
// file is not a TGA or BMP picture stb can read, damaged when its data is cut
// short or broken, tooLarge (with the declared size) beyond
// kMaxWholePicturePixels. The caller has already refused a BMP that the BMP
// decoder did not hand over.
[[nodiscard]] DecodedTexture decodeStbPicture(InputFile& file, const FormatRequest* formats = nullptr);

}  // namespace vorla
