// A written picture (8-bit RGBA, row after row) packed into a texel format
// as the texture unit reads it (gfx/texture_format.h), and the elements of
// the C array that holds it.
//
// Colour becomes intensity by integer Rec. 601 luma, (299 R + 587 G + 114 B
// + 500) / 1000, which keeps a grey value as it is. Narrower fields take the
// top bits of a component; a 1-bit alpha is set from 128 on. The I formats
// have no alpha of their own (the unit uses the intensity as alpha), so the
// picture's alpha is dropped. The colour-indexed formats take their palette
// from palette_quantiser.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/texture_format.h"
#include "gfx/texture_load.h"

namespace vorla {

[[nodiscard]] inline uint8_t luma601(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

struct PackedTexture {
    TextureFormat format = TextureFormat::rgba16;
    TextureSize size{0, 0};
    // The array's elements: bytes for 4- and 8-bit texels (two 4-bit texels
    // a byte, the left one in the high nibble), 16-bit words, 32-bit words.
    std::vector<uint32_t> elements;
    // The colour-indexed formats' palette, 16 or 256 RGBA16 entries (those
    // no texel uses are 0).
    std::vector<uint16_t> palette;
    TextureAlpha alpha = TextureAlpha::opaque;
};

// Bits of one array element of the format: 8, 16 or 32.
[[nodiscard]] uint8_t elementBits(TextureFormat format);

// `rgba` holds size.width x size.height pixels.
[[nodiscard]] PackedTexture packTexture(TextureFormat format, TextureSize size, const uint8_t* rgba);

}  // namespace vorla
