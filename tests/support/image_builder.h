// Writes small CEL and BMP images for the texture tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "scene_builder.h"

namespace image {

using scene::Bytes;

struct Rgb {
    uint8_t r, g, b;
};

// A CEL file: magic, width, height, a 26-byte rest of header, 256 palette
// entries (palette(i)), then index(x, y) for every pixel row by row.
// `dropBytes` cuts that many bytes off the end.
inline Bytes cel(uint16_t width, uint16_t height, const std::function<Rgb(int)>& palette,
                 const std::function<uint8_t(int, int)>& index, std::size_t dropBytes = 0,
                 uint16_t magic = 0x9119) {
    Bytes b;
    scene::putU16(b, magic);
    scene::putU16(b, width);
    scene::putU16(b, height);
    b.resize(32, 0);
    for (int i = 0; i < 256; ++i) {
        const Rgb c = palette(i);
        b.push_back(c.r);
        b.push_back(c.g);
        b.push_back(c.b);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.push_back(index(x, y));
    b.resize(b.size() - dropBytes);
    return b;
}

struct BmpOptions {
    bool topDown = false;             // negative height, rows stored top row first
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;         // 108 and 124 as image editors write them
    bool padLastRow = true;
    std::size_t dropBytes = 0;
    int32_t widthField = 0, heightField = 0;  // non-zero: written instead
};

// A 24-bit BMP of the picture pixel(x, y), y = 0 being the picture's top
// row; stored bottom-up unless topDown, each row padded to 4 bytes.
inline Bytes bmp(int width, int height, const std::function<Rgb(int, int)>& pixel, const BmpOptions& o = {}) {
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t offset = 14 + o.headerSize;
    Bytes b{'B', 'M'};
    scene::putU32(b, offset + stride * height);
    scene::putU32(b, 0);
    scene::putU32(b, offset);
    scene::putU32(b, o.headerSize);
    scene::putU32(b, static_cast<uint32_t>(o.widthField != 0 ? o.widthField : width));
    scene::putU32(b, static_cast<uint32_t>(o.heightField != 0 ? o.heightField : (o.topDown ? -height : height)));
    scene::putU16(b, 1);
    scene::putU16(b, o.bitsPerPixel);
    scene::putU32(b, o.compression);
    scene::putU32(b, stride * height);
    scene::putU32(b, 2835);
    scene::putU32(b, 2835);
    scene::putU32(b, 0);
    scene::putU32(b, 0);
    b.resize(offset, 0x55);  // the larger headers' extra fields
    for (int i = 0; i < height; ++i) {
        const int y = o.topDown ? i : height - 1 - i;
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
        }
        if (i + 1 < height || o.padLastRow) b.resize(b.size() + (stride - width * 3), 0xAA);
    }
    b.resize(b.size() - o.dropBytes);
    return b;
}

}  // namespace image
