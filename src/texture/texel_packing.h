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
#include "gfx/written_texture.h"

namespace vorla {

[[nodiscard]] inline uint8_t luma601(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}


// `rgba` holds size.width x size.height pixels; the texture is `packed`.
[[nodiscard]] WrittenTexture packTexture(TextureFormat format, TextureSize size, const uint8_t* rgba);

}  // namespace vorla
