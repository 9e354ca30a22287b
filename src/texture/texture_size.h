// The size a texture is written at: the image's own when the texture memory
// takes it as it is, the nearest one it takes otherwise. The load of a
// written size is in gfx/texture_load.h.
#pragma once

#include <cstdint>

#include "gfx/texture_format.h"
#include "gfx/texture_load.h"

namespace vorla {

constexpr uint32_t kMinTextureSide = 4;
constexpr uint32_t kMaxTextureSide = 256;
constexpr uint32_t kTextureMemoryTexels = 2048;

// The image's own size when both sides are powers of two from 4 to 256 and
// width x height fits the texture memory (2,048 texels of 16 bits).
// Otherwise each
// side becomes the nearest power of two (between 2^k and 2^(k+1) the
// midpoint 1.5 x 2^k and above round up; a side of 0 has none and takes the
// least), limited to 4..256, and then the larger side is halved, both when
// they are equal, until width x height fits.
[[nodiscard]] TextureSize writtenTextureSize(uint32_t width, uint32_t height);

// The written size in a texel format: its capacity in place of 2,048, and
// a width of at least the format's minimumWidth (a narrower picture is
// widened; halving stops there and goes on with the height).
[[nodiscard]] TextureSize writtenTextureSize(uint32_t width, uint32_t height, TextureFormat format);

// The size before any halving: the image's own, or its sides rounded to
// powers of two from 4 to 256. Every written size has at most its texels.
[[nodiscard]] TextureSize roundedTextureSize(uint32_t width, uint32_t height);

// True when the image is written at its rounded size with `capacity`
// texels, no side halved.
[[nodiscard]] bool fitsUnhalved(uint32_t width, uint32_t height, uint32_t capacity);

// True when the written size differs from the image's: the image is
// resampled and the user is told.
[[nodiscard]] bool textureResized(uint32_t width, uint32_t height);
// The same, for a size whose written size is already known.
[[nodiscard]] inline bool resizedFrom(TextureSize written, uint32_t width, uint32_t height) {
    return written.width != width || written.height != height;
}

}  // namespace vorla
