// The parameters of the load that brings a texture into the texture memory.
//
// The RDP's texture memory holds 4,096 bytes: 2,048 texels of 16 bits. A
// load block names its width and height, a mask (the side's log2, which
// makes the coordinates wrap) and a shift per side. The shift scales the
// texture coordinates: 1..10 divide them by 2^shift, 11..15 multiply them by
// 2^(16 - shift), 0 (G_TX_NOLOD) leaves them. The vertices' UVs are written
// so that 0..1 spans 32 texels; the shift stretches that span over the
// written side.
#pragma once

#include <cstdint>

#include "gfx/map_parameters.h"
#include "gfx/texture_format.h"

namespace vorla {

struct TextureSize {
    uint32_t width, height;
};

// The size a texel array is loaded at until its image is resampled to one
// of its own.
constexpr TextureSize kDefaultTextureSize{32, 32};

// The parameters of a texture's block load; the defaults are those of a 32 x
// 32 texture of 16-bit RGBA texels that wraps without mirroring.
struct TextureLoad {
    uint32_t width = 32, height = 32;
    uint8_t maskS = 5, maskT = 5;    // log2 of the width and of the height
    uint8_t shiftS = 0, shiftT = 0;  // 0 is G_TX_NOLOD
    TextureFormat format = TextureFormat::rgba16;
    // The repeat, the same on both axes (S and T): G_TX_MIRROR instead of
    // G_TX_NOMIRROR, G_TX_CLAMP instead of G_TX_WRAP.
    bool mirror = false;
    bool clamp = false;
    bool operator==(const TextureLoad& o) const {
        return width == o.width && height == o.height && maskS == o.maskS && maskT == o.maskT &&
               shiftS == o.shiftS && shiftT == o.shiftT && format == o.format && mirror == o.mirror &&
               clamp == o.clamp;
    }
};

// log2 of n rounded down; 0 for 0 and 1.
[[nodiscard]] uint8_t log2Floor(uint32_t n);

// The load of a written size; each side must be a power of two from 4 to
// 256 (a writtenTextureSize result).
[[nodiscard]] TextureLoad textureLoad(TextureSize written, TextureFormat format = TextureFormat::rgba16);

// The shift as the load's text: "G_TX_NOLOD" for 0, else its number. The
// field is four bits wide, so only the low four bits count.
[[nodiscard]] const char* textureShiftText(uint8_t shift);

}  // namespace vorla
