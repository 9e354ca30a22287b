// PNG files written by libpng itself, of any colour type, bit depth,
// transparency and interlacing, from random samples: for the row decoder's
// tests and the fixture scenes.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pngwriter {

using Bytes = std::vector<uint8_t>;

enum class Key { none, palette, colour };

struct PngCase {
    const char* name;
    int colourType;  // PNG_COLOR_TYPE_*
    int bitDepth;
    Key transparency;
    bool interlaced;
    uint32_t width, height;
};

struct Lcg {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

inline int channelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette index
    }
}

inline void appendToBytes(png_structp png, png_bytep data, std::size_t n) {
    Bytes& out = *static_cast<Bytes*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + n);
}

// A PNG written by libpng from random samples. Half the pixels repeat one of
// a few pixels, among them the colour key and a pixel that differs from it
// only in the low byte of its 16-bit samples, so that a key matched on the
// high byte alone would show.
inline Bytes makePng(const PngCase& c) {
    Lcg rng{0x9E3779B9u ^ static_cast<uint32_t>(c.colourType * 131 + c.bitDepth)};
    const int channels = channelsOf(c.colourType);
    const uint32_t maxSample = (1u << c.bitDepth) - 1;
    std::vector<std::vector<uint32_t>> pool(4, std::vector<uint32_t>(static_cast<std::size_t>(channels)));
    for (auto& pixel : pool) {
        for (uint32_t& s : pixel) s = rng.next() & maxSample;
    }
    for (int k = 0; k < channels; ++k) pool[1][k] = pool[0][k] ^ (c.bitDepth == 16 ? 1u : 0u);

    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, c.width, c.height, c.bitDepth, c.colourType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
        // Fewer entries than the depth allows when it is 8; indices stay below.
        const uint32_t entries = c.bitDepth == 8 ? 200 : maxSample + 1;
        for (uint32_t i = 0; i < entries; ++i) {
            palette.push_back({static_cast<png_byte>(rng.next()), static_cast<png_byte>(rng.next()),
                               static_cast<png_byte>(rng.next())});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        for (auto& pixel : pool) pixel[0] %= entries;
    }
    std::vector<png_byte> alphas;
    png_color_16 key{};
    if (c.transparency == Key::palette) {
        // Alphas for the first entries only: the others are opaque.
        for (std::size_t i = 0; i < (palette.size() + 1) / 2; ++i) alphas.push_back(static_cast<png_byte>(rng.next()));
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    } else if (c.transparency == Key::colour) {
        key.gray = static_cast<png_uint_16>(pool[0][0]);
        key.red = static_cast<png_uint_16>(pool[0][0]);
        if (channels == 3) {
            key.green = static_cast<png_uint_16>(pool[0][1]);
            key.blue = static_cast<png_uint_16>(pool[0][2]);
        }
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);

    const std::size_t rowBytes = (static_cast<std::size_t>(c.width) * channels * c.bitDepth + 7) / 8;
    std::vector<Bytes> rows(c.height, Bytes(rowBytes, 0));
    const uint32_t indexLimit = c.colourType == PNG_COLOR_TYPE_PALETTE ? static_cast<uint32_t>(palette.size()) : 0;
    for (uint32_t y = 0; y < c.height; ++y) {
        std::size_t bit = 0;
        for (uint32_t x = 0; x < c.width; ++x) {
            const bool repeat = (rng.next() & 1) != 0;
            const auto& chosen = pool[rng.next() % pool.size()];
            for (int k = 0; k < channels; ++k, bit += static_cast<std::size_t>(c.bitDepth)) {
                uint32_t s = repeat ? chosen[static_cast<std::size_t>(k)] : rng.next() & maxSample;
                if (indexLimit != 0) s %= indexLimit;
                if (c.bitDepth == 16) {
                    rows[y][bit / 8] = static_cast<uint8_t>(s >> 8);
                    rows[y][bit / 8 + 1] = static_cast<uint8_t>(s);
                } else {
                    rows[y][bit / 8] |= static_cast<uint8_t>(s << (8 - c.bitDepth - bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (Bytes& r : rows) pointers.push_back(r.data());
    if (c.interlaced) png_set_interlace_handling(png);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace pngwriter
