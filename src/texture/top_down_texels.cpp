/*
 * Collects a picture's rows from the top as 16-bit texels and writes them out bottom row first.
 * addRow sends each row either straight to addTexels or through the resampler, which calls
 * addTexels for the rows it completes; write follows when the last row is in.
 */
#include "texture/top_down_texels.h"

#include "texture/readers.h"
#include "texture/texel_text.h"
#include "texture/texture_size.h"

namespace vorla {

// Members initialise in declaration order, so written_ has to stay declared ahead of resized_,
// resampler_ and texels_, which read it.
TopDownTexels::TopDownTexels(uint16_t width, uint16_t height, bool hasAlpha)
    : width_(width),
      height_(height),
      hasAlpha_(hasAlpha),
      written_(writtenTextureSize(width, height)),
      resized_(resizedFrom(written_, width, height)),
      // Unused when the picture is written as it is; its rows are at most
      // 256 texels wide either way.
      resampler_(width, height, static_cast<uint16_t>(written_.width), static_cast<uint16_t>(written_.height), 4),
      texels_(static_cast<std::size_t>(written_.width) * written_.height, 0) {}

void TopDownTexels::addTexels(const uint8_t* rgba, uint32_t count) {
    // Keeps a surplus or overlong row from writing past texels_.
    if (rowsDone_ >= written_.height || count > written_.width) return;
    uint16_t* out = texels_.data() + static_cast<std::size_t>(rowsDone_) * written_.width;
    for (uint32_t x = 0; x < count; ++x, rgba += 4) out[x] = decodedTexel(rgba[0], rgba[1], rgba[2], rgba[3], hasAlpha_);
    ++rowsDone_;
}

void TopDownTexels::addRow(const uint8_t* rgba) {
    if (pictureRows_ >= height_) return;
    ++pictureRows_;
    if (!resized_) {
        addTexels(rgba, width_);
        return;
    }
    resampler_.addPixels(rgba, width_, [this](const uint8_t* row) { addTexels(row, written_.width); });
}

void TopDownTexels::write(TexelArrayText& text) const {
    // The test comes before the decrement, so the unsigned counter handles row 0 and then stops.
    for (std::size_t row = written_.height; row-- > 0;) {
        const uint16_t* texels = texels_.data() + row * written_.width;
        text.addMany(written_.width, [texels](std::size_t x) { return texels[x]; });
    }
    text.finish();
}

}  // namespace vorla
