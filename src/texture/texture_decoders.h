// The decoders of the texture files a scene names, each a function of the
// file's bytes to a DecodedTexture (texture/decoded_texture.h). The file is
// open at its start; a decoder reads it, and seeks in it, through its
// bounded reads only.
#pragma once

#include "common/input.h"
#include "texture/decoded_texture.h"

namespace vorla {

// An Autodesk Animator CEL image: 256 colours, a palette of 6-bit
// components. Fails with wrongMagic or cutShort.
[[nodiscard]] DecodedTexture decodeCel(InputFile& file, const FormatRequest* formats = nullptr);

// A Windows bitmap of 24 bits per pixel, uncompressed. Fails with
// wrongMagic, cutShort, badHeader, or unsupportedLayout for another depth or
// a compressed bitmap (which option -t hands to decodePicture).
[[nodiscard]] DecodedTexture decodeBmp(InputFile& file, const FormatRequest* formats = nullptr);

}  // namespace vorla
