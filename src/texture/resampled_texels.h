// The texels of an image written at a size other than its own: the reader's
// pixels, as components before its texel rule, go through a box filter in
// the order the texel array is written, and each finished output row is
// turned into texels by the reader's own rule.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/texture_load.h"
#include "texture/box_resample.h"
#include "texture/texel_text.h"

namespace vorla {

// texelOf(const uint8_t* components) gives the texel of one averaged pixel.
template <typename TexelOf>
class ResampledTexels {
public:
    ResampledTexels(TexelArrayText& text, uint16_t width, uint16_t height, TextureSize written, uint8_t components,
                    TexelOf texelOf)
        : text_(text),
          resampler_(width, height, static_cast<uint16_t>(written.width), static_cast<uint16_t>(written.height),
                     components),
          written_(written),
          components_(components),
          texelOf_(texelOf) {}

    void add(const uint8_t* pixels, std::size_t count) {
        resampler_.addPixels(pixels, count, [this](const uint8_t* row) { writeRow(row); });
    }
    // The rows not yet written; missing pixels count as 0.
    void finish() {
        resampler_.finish([this](const uint8_t* row) { writeRow(row); });
    }

private:
    void writeRow(const uint8_t* row) {
        text_.addMany(written_.width, [this, row](std::size_t x) { return texelOf_(row + x * components_); });
    }

    TexelArrayText& text_;
    BoxResampler resampler_;
    TextureSize written_;
    std::size_t components_;
    TexelOf texelOf_;
};

template <typename TexelOf>
ResampledTexels<TexelOf> resampledTexels(TexelArrayText& text, uint16_t width, uint16_t height, TextureSize written,
                                         uint8_t components, TexelOf texelOf) {
    return ResampledTexels<TexelOf>(text, width, height, written, components, texelOf);
}

}  // namespace vorla
