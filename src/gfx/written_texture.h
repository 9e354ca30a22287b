// A texture as the C file holds it: the size it is loaded at and its texels,
// the first row the picture's bottom row, as the texel array lists them. It
// is made once, from the whole decoded picture, and then only read: the
// texel array's text, the load and the picture of the converted scene all
// come from this one value.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/texture_load.h"

namespace vorla {

// How the texels are packed. Every texture is written as 16-bit RGBA
// (red bits 15-11, green 10-6, blue 5-1, alpha bit 0) today.
enum class TexelFormat : uint8_t { rgba16 };

struct WrittenTexture {
    TextureSize size{0, 0};
    TexelFormat format = TexelFormat::rgba16;
    // size.width x size.height texels, row after row from the bottom one.
    std::vector<uint16_t> texels;
};

}  // namespace vorla
