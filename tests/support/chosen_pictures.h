// Pictures that -f:auto writes each in another texel format, each at its
// own size: the emulator draws them (tests/emulator_test.cpp) and the fuzz
// seeds start from them (fuzz/make_corpus.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "image_builder.h"

namespace pictures {

// 8 bits of a 5-bit value, of a 3-bit one, and of a 4-bit one: the levels
// those fields draw exactly.
inline uint8_t exact5(uint32_t v) { return static_cast<uint8_t>(((v & 31u) << 3) | ((v & 31u) >> 2)); }
inline uint8_t exact3(uint32_t v) { return static_cast<uint8_t>(((v & 7u) << 5) | ((v & 7u) << 2) | ((v & 7u) >> 1)); }
inline uint8_t exact4(uint32_t v) { return static_cast<uint8_t>((v & 15u) * 17); }

inline image::Picture pictureOf(int width, int height, const std::function<image::Rgba(int, int)>& pixel) {
    image::Picture p{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) p.pixels.push_back(pixel(x, y));
    }
    return p;
}

inline image::Rgba grey(uint8_t v, uint8_t a = 255) { return image::Rgba{v, v, v, a}; }

// A picture that only one format keeps whole, for each format: its texels
// change from pixel to pixel, so a format that must halve the picture
// loses, and they hold what the others' fields cannot (8-bit colour or
// alpha, more colours than a palette, alpha a grey format lacks).
struct ChosenFormatCase {
    const char* format;
    int width, height;
    image::PngKind kind;  // the PNG's pixel layout: the channels the picture uses
    std::function<image::Rgba(int, int)> pixel;
};
inline void PrintTo(const ChosenFormatCase& c, std::ostream* os) { *os << c.format; }

inline std::vector<ChosenFormatCase> chosenFormatCases() {
    return {
        // 1,024 colours of 5 bits, alpha on and off by blocks: RGBA16 draws
        // it exactly in half the bytes of RGBA32.
        {"RGBA16", 32, 32, image::PngKind::rgba,
         [](int x, int y) {
             return image::Rgba{exact5(x), exact5(y), exact5(x + y), static_cast<uint8_t>((x / 8 + y / 8) % 3 ? 255 : 0)};
         }},
        // 8-bit colours, alpha graded row by row.
        {"RGBA32", 32, 32, image::PngKind::rgba,
         [](int x, int y) {
             return image::Rgba{static_cast<uint8_t>(x * 8 + 3), static_cast<uint8_t>(y * 5 + 60),
                                static_cast<uint8_t>(x * y % 251), static_cast<uint8_t>(255 - y * 5)};
         }},
        // 8-bit grey and alpha over 2,048 pixels.
        {"IA16", 64, 32, image::PngKind::greyAlpha,
         [](int x, int y) {
             return grey(static_cast<uint8_t>(x * 3 + y * 2 + 1), static_cast<uint8_t>(250 - y * 6 - x % 5));
         }},
        // 16 levels of grey and of alpha over 4,096 pixels.
        {"IA8", 64, 64, image::PngKind::greyAlpha, [](int x, int y) { return grey(exact4(x + y), exact4(x * 3 + y * 5)); }},
        // 8 levels of grey, alpha on and off, over 8,192 pixels.
        {"IA4", 128, 64, image::PngKind::greyAlpha,
         [](int x, int y) { return grey(exact3(x + y), static_cast<uint8_t>((x / 16 + y / 16) % 4 ? 255 : 0)); }},
        // Opaque 8-bit grey over 4,096 pixels.
        {"I8", 64, 64, image::PngKind::grey, [](int x, int y) { return grey(static_cast<uint8_t>(x * 2 + y + 7)); }},
        // Opaque 16 levels of grey over 8,192 pixels.
        {"I4", 128, 64, image::PngKind::grey, [](int x, int y) { return grey(exact4(x + y)); }},
        // 200 colours of 5 bits, opaque: a palette of 256 keeps them.
        {"CI8", 64, 32, image::PngKind::rgb,
         [](int x, int y) {
             const int k = (x + y * 64) % 200;
             return image::Rgba{exact5(k % 8 * 4), exact5(k / 8 % 5 * 7), exact5(k / 40 * 6), 255};
         }},
        // 16 colours of 5 bits over 4,096 pixels, four of them clear.
        {"CI4", 64, 64, image::PngKind::rgba,
         [](int x, int y) {
             const int k = (x + y * 3) % 16;
             return image::Rgba{exact5(k * 2), exact5(31 - k), exact5(k * 5), static_cast<uint8_t>(k % 4 ? 255 : 0)};
         }},
    };
}

// The case's picture as a PNG of its kind (without alpha for the grey and
// colour kinds, whose pictures are opaque).
inline scene::Bytes chosenFormatPng(const ChosenFormatCase& c) {
    return image::png(pictureOf(c.width, c.height, c.pixel), image::pngKind(c.kind));
}

}  // namespace pictures
