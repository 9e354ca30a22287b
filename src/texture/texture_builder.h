// The written texture of a picture, built as its decoder streams it: pixels
// come as 8-bit RGBA in the order the rows are stored, in pieces of any
// length. A picture the texture memory takes as it is keeps its pixels; any
// other goes through the box filter on the way in (texture/box_resample.h),
// so that only the written texture (at most kTextureMemoryTexels texels) is
// held, whatever the picture's size. The filter's overlaps are symmetric, so
// feeding it rows from the top and placing its rows in reverse gives the
// texels of feeding it from the bottom.
#pragma once

#include <cstddef>
#include <cstdint>

#include <memory>
#include <optional>

#include "gfx/written_texture.h"
#include "texture/box_resample.h"
#include "texture/decoded_texture.h"
#include "texture/formatted_texture.h"

namespace vorla {

// How each kind of picture turns one pixel (or the average of several,
// component by component) into a texel.
enum class TexelRule : uint8_t {
    celPalette,  // red, green, blue are a CEL palette entry's 6-bit components: celPaletteWord
    opaque,      // 24-bit colour: the alpha bit is set unless all three 5-bit fields are 0 (bmpTexel)
    alphaBit,    // with an alpha channel: the alpha bit is set when alpha is at least 128
};

// Which row of the picture the decoder gives first.
enum class RowOrder : uint8_t { bottomFirst, topFirst };

// A CEL palette entry (components 0..63) as a texel, built in 16-bit
// arithmetic: larger components spill into the neighbouring field.
[[nodiscard]] inline uint16_t celPaletteWord(uint8_t r, uint8_t g, uint8_t b) {
    uint16_t word = static_cast<uint16_t>(r >> 1);
    word = static_cast<uint16_t>(static_cast<uint16_t>(word << 5) | (g >> 1));
    word = static_cast<uint16_t>(static_cast<uint16_t>(word << 5) | (b >> 1));
    return static_cast<uint16_t>(word << 1);
}

// A 24-bit pixel as a texel; alpha is set unless all three 5-bit fields are 0.
[[nodiscard]] inline uint16_t bmpTexel(uint8_t r, uint8_t g, uint8_t b) {
    const unsigned r5 = r >> 3, g5 = g >> 3, b5 = b >> 3;
    const unsigned alpha = (r5 | g5 | b5) != 0 ? 1u : 0u;
    return static_cast<uint16_t>((r5 << 11) | (g5 << 6) | (b5 << 1) | alpha);
}

// Texel of a decoded 8-bit RGBA pixel. With an alpha channel (or a PNG
// transparency chunk) the alpha bit is 1 when alpha is at least 128; without
// one, the 24-bit rule.
[[nodiscard]] inline uint16_t decodedTexel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, bool hasAlpha) {
    const uint16_t texel = bmpTexel(red, green, blue);
    if (!hasAlpha) return texel;
    return static_cast<uint16_t>((texel & 0xFFFEu) | (alpha >= 128 ? 1u : 0u));
}

[[nodiscard]] inline uint16_t ruleTexel(TexelRule rule, const uint8_t* rgba) {
    switch (rule) {
    case TexelRule::celPalette: return celPaletteWord(rgba[0], rgba[1], rgba[2]);
    case TexelRule::opaque: return bmpTexel(rgba[0], rgba[1], rgba[2]);
    case TexelRule::alphaBit: return decodedTexel(rgba[0], rgba[1], rgba[2], rgba[3], true);
    }
    return 0;
}

// A pixel as the console formats read it: the rule's own pixel made 8-bit
// RGBA. A CEL palette entry's 6-bit components (cut at 63) take 8 bits by
// repeating their top bits; a picture without alpha is opaque.
inline void consolePixel(TexelRule rule, const uint8_t* in, uint8_t* out) {
    switch (rule) {
    case TexelRule::celPalette:
        for (int c = 0; c < 3; ++c) {
            const unsigned v = in[c] < 63 ? in[c] : 63;
            out[c] = static_cast<uint8_t>((v << 2) | (v >> 4));
        }
        out[3] = 255;
        return;
    case TexelRule::opaque:
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
        return;
    case TexelRule::alphaBit: break;
    }
    for (int c = 0; c < 4; ++c) out[c] = in[c];
}

class TextureBuilder {
public:
    // width, height: the picture's (a side of 0 gives a texture of texels 0
    // at the written size). `formats`, with -g: the texel format asked for;
    // null for 16-bit RGBA by the rule.
    TextureBuilder(uint16_t width, uint16_t height, TexelRule rule, RowOrder order,
                   const FormatRequest* formats = nullptr);

    // `count` pixels of 4 bytes each; pixels past the picture's last row are
    // ignored.
    void addPixels(const uint8_t* rgba, std::size_t count);
    // The decoded picture: its size and the written texture, in which
    // pixels never given count as 0.
    [[nodiscard]] DecodedTexture finish();

private:
    // The next written row, texture_.size.width pixels of 4 bytes.
    void putRow(const uint8_t* rgba);

    uint32_t width_, height_;
    TexelRule rule_;
    RowOrder order_;
    bool resized_;
    // The filter to the written size, only when the picture is resized
    // without -g (the formatted texture has a filter of its own).
    std::optional<BoxResampler> resampler_;
    // With -g: the texture in a console format, made from the pixels
    // consolePixel gives.
    std::unique_ptr<FormattedTextureBuilder> formatted_;
    WrittenTexture texture_;
    uint64_t pixelsTaken_ = 0;  // of a picture kept as it is
    uint32_t rowsPut_ = 0;      // written rows filled by the filter
};

}  // namespace vorla
