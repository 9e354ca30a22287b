// Writes small texture images as the scene's mapping file names refer to
// them: 24-bit BMP files and 256-colour CEL files.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "scene_builder.h"

namespace images {

using scene::Bytes;

// A 24-bit bottom-up BMP with a 54-byte header and rows padded to four
// bytes; pixel (x, y) has the colour colour(x, y) as 0xRRGGBB.
template <typename ColourFn>
Bytes bmp(int width, int height, ColourFn colour) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int rows = std::abs(height);
    Bytes b{'B', 'M'};
    scene::putU32(b, static_cast<uint32_t>(54 + rowBytes * rows));
    scene::putU32(b, 0);
    scene::putU32(b, 54);
    scene::putU32(b, 40);
    scene::putU32(b, static_cast<uint32_t>(width));
    scene::putU32(b, static_cast<uint32_t>(height));
    scene::putU16(b, 1);
    scene::putU16(b, 24);
    scene::putU32(b, 0);
    scene::putU32(b, static_cast<uint32_t>(rowBytes * rows));
    scene::putU32(b, 2835);
    scene::putU32(b, 2835);
    scene::putU32(b, 0);
    scene::putU32(b, 0);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) b.push_back(0);
    }
    return b;
}

inline Bytes checkerBmp(int width, int height) {
    return bmp(width, height, [](int x, int y) { return ((x + y) & 1) ? 0xFFFFFFu : 0x2080C0u; });
}

// A CEL image: magic 0x9119, width, height, a 26-byte rest of header, a
// 768-byte palette of 6-bit components and one index byte per pixel.
inline Bytes cel(uint16_t width, uint16_t height) {
    Bytes b;
    scene::putU16(b, 0x9119);
    scene::putU16(b, width);
    scene::putU16(b, height);
    b.resize(32, 0);
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<uint8_t>(i & 63));
        b.push_back(static_cast<uint8_t>((i * 7) & 63));
        b.push_back(static_cast<uint8_t>((255 - i) & 63));
    }
    for (int i = 0; i < width * height; ++i) b.push_back(static_cast<uint8_t>(i * 37));
    return b;
}

}  // namespace images
