// A texture as the C file holds it: the size it is loaded at and its texels,
// the first row the picture's bottom row, as the texel array lists them. It
// is made once, from the whole decoded picture, and then only read: the
// texel array's text, the load and the picture of the converted scene all
// come from this one value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/texture_load.h"

namespace vorla {

// Without -g every texture is 16-bit RGBA (red bits 15-11, green 10-6,
// blue 5-1, alpha bit 0), its texels in `texels`. With -g a texture is
// packed in a console texel format (gfx/texture_format.h): `elements` holds
// the array's elements (bytes for 4- and 8-bit texels, two 4-bit texels a
// byte with the left one high; 16- or 32-bit words), `palette` a
// colour-indexed format's 16 or 256 RGBA16 entries, and `alpha` what the
// texels ask of the render mode; `texels` stays empty.
struct WrittenTexture {
    TextureSize size{0, 0};
    TextureFormat format = TextureFormat::rgba16;
    bool packed = false;  // in `elements` (with -g)
    // size.width x size.height texels, row after row from the bottom one.
    std::vector<uint16_t> texels;
    std::vector<uint32_t> elements;
    std::vector<uint16_t> palette;
    TextureAlpha alpha = TextureAlpha::opaque;
};

// Texel i of the texture (row after row from the bottom one) as the texture
// unit reads it, in 16-bit RGBA: a 32-bit or intensity texel keeps the top
// 5 bits of each component, an alpha of 128 and above sets the alpha bit,
// intensity is grey and an I texel is opaque (it counts as alpha only
// where a mode blends), a colour-indexed texel is its palette entry. 0 past
// the texels.
[[nodiscard]] uint16_t rgba16TexelAt(const WrittenTexture& texture, std::size_t i);

// The alpha of texel i as the texture unit hands it to the combiner, 0..255:
// an alpha of fewer bits widened by repeating them (IA8's 4 bits times 17, a
// single bit 0 or 255), 8-bit alpha as it is, and for I8 and I4 the
// intensity (their texels have no alpha of their own). A colour-indexed
// texel's is its palette entry's alpha bit. 0 past the texels.
[[nodiscard]] uint8_t texelAlphaAt(const WrittenTexture& texture, std::size_t i);

}  // namespace vorla
