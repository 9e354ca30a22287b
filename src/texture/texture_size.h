// The size a texture is written at, and the parameters of the load that
// brings it into the texture memory.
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

namespace vorla {

struct TextureSize {
    uint32_t width, height;
};

constexpr uint32_t kMinTextureSide = 4;
constexpr uint32_t kMaxTextureSide = 256;
constexpr uint32_t kTextureMemoryTexels = 2048;

// The image's own size when both sides are powers of two from 4 to 256 and
// width x height fits the texture memory. Otherwise each side becomes the
// nearest power of two (between 2^k and 2^(k+1) the midpoint 1.5 x 2^k and
// above round up; a side of 0 has none and takes the least), limited to
// 4..256, and then the larger side is halved, both when they are equal,
// until width x height fits.
[[nodiscard]] TextureSize writtenTextureSize(uint32_t width, uint32_t height);

// True when the written size differs from the image's: the image is
// resampled and the user is told.
[[nodiscard]] bool textureResized(uint32_t width, uint32_t height);

struct TextureLoad {
    uint32_t width, height;
    uint8_t maskS, maskT;    // log2 of the width and of the height
    uint8_t shiftS, shiftT;  // 0 is G_TX_NOLOD
};

// The load of a written size; each side must be a power of two from 4 to
// 256 (a writtenTextureSize result).
[[nodiscard]] TextureLoad textureLoad(TextureSize written);

// The shift as the load's text: "G_TX_NOLOD" for 0, else its number. The
// field is four bits wide, so only the low four bits count.
[[nodiscard]] const char* textureShiftText(uint8_t shift);

}  // namespace vorla
