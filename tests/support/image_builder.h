// Writes small images for the texture tests: CEL and 24-bit BMP files, and
// for option -t PNG (grey, grey + alpha, RGB, RGBA, paletted, with or without
// a transparency chunk, 1 or 8 bits) and uncompressed TGA files. PNG data
// goes into stored (uncompressed) deflate blocks, which every decoder must
// accept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

// An 8-bit paletted BMP (40-byte header, 256 palette entries): index(x, y)
// per pixel, y = 0 the top row, stored bottom-up with rows padded to 4 bytes.
inline Bytes bmp8(int width, int height, const std::function<Rgb(int)>& palette,
                  const std::function<uint8_t(int, int)>& index) {
    const uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3u;
    const uint32_t offset = 14 + 40 + 256 * 4;
    Bytes b{'B', 'M'};
    scene::putU32(b, offset + stride * height);
    scene::putU32(b, 0);
    scene::putU32(b, offset);
    scene::putU32(b, 40);
    scene::putU32(b, static_cast<uint32_t>(width));
    scene::putU32(b, static_cast<uint32_t>(height));
    scene::putU16(b, 1);
    scene::putU16(b, 8);
    scene::putU32(b, 0);
    scene::putU32(b, stride * height);
    scene::putU32(b, 2835);
    scene::putU32(b, 2835);
    scene::putU32(b, 256);
    scene::putU32(b, 0);
    for (int i = 0; i < 256; ++i) {
        const Rgb c = palette(i);
        b.insert(b.end(), {c.b, c.g, c.r, 0});
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) b.push_back(index(x, y));
        b.resize(b.size() + (stride - width), 0);
    }
    return b;
}

struct Rgba {
    uint8_t r, g, b, a = 255;
};

// Pixels row after row, the top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline void putBytes(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void putU32BE(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The picture as a 24-bit BMP (its alpha left out).
inline Bytes bmp(const Picture& p, const BmpOptions& o = {}) {
    return bmp(p.width, p.height, [&p](int x, int y) {
        const Rgba& c = p.at(x, y);
        return Rgb{c.r, c.g, c.b};
    }, o);
}

// Uncompressed TGA: 24 bits, or 32 bits with the alpha; stored bottom row
// first unless topDown.
inline Bytes tga(const Picture& p, bool withAlpha, bool topDown = false) {
    Bytes b{0, 0, 2};
    for (int i = 0; i < 5; ++i) b.push_back(0);  // no colour map
    scene::putU16(b, 0);
    scene::putU16(b, 0);
    scene::putU16(b, static_cast<uint16_t>(p.width));
    scene::putU16(b, static_cast<uint16_t>(p.height));
    b.push_back(withAlpha ? 32 : 24);
    b.push_back(static_cast<uint8_t>((withAlpha ? 8 : 0) | (topDown ? 0x20 : 0)));
    for (int row = 0; row < p.height; ++row) {
        const int y = topDown ? row : p.height - 1 - row;
        for (int x = 0; x < p.width; ++x) {
            const Rgba& c = p.at(x, y);
            b.insert(b.end(), {c.b, c.g, c.r});
            if (withAlpha) b.push_back(c.a);
        }
    }
    return b;
}

inline uint32_t crc32(const uint8_t* data, std::size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void pngChunk(Bytes& out, const char* type, const Bytes& data) {
    putU32BE(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    putBytes(out, type);
    out.insert(out.end(), data.begin(), data.end());
    putU32BE(out, crc32(out.data() + start, out.size() - start));
}

// zlib stream of stored deflate blocks.
inline Bytes zlibStored(const Bytes& raw) {
    Bytes z{0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        scene::putU16(z, static_cast<uint16_t>(n));
        scene::putU16(z, static_cast<uint16_t>(~n));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, s = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        s = (s + a) % 65521;
    }
    putU32BE(z, (s << 16) | a);
    return z;
}

// zlib stream of one fixed-Huffman deflate block that inflates to `count`
// zero bytes (count >= 1): a literal 0, then copies of 258 bytes at
// distance 1, then single literals for the rest. 13 bits per 258 bytes.
inline Bytes zlibZeros(uint64_t count) {
    Bytes z{0x78, 0x01};
    uint32_t bits = 0;
    int used = 0;
    auto put = [&](uint32_t value, int n) {  // n bits, least significant first
        for (int i = 0; i < n; ++i) {
            bits |= ((value >> i) & 1u) << used;
            if (++used == 8) {
                z.push_back(static_cast<uint8_t>(bits));
                bits = 0;
                used = 0;
            }
        }
    };
    auto code = [&](uint32_t value, int n) {  // a Huffman code, most significant bit first
        for (int i = n - 1; i >= 0; --i) put((value >> i) & 1u, 1);
    };
    put(1, 1);  // last block
    put(1, 2);  // fixed codes
    code(0x30, 8);  // literal 0
    uint64_t left = count - 1;
    for (; left >= 258; left -= 258) {
        code(0xC5, 8);  // length 258
        code(0, 5);     // distance 1
    }
    for (; left > 0; --left) code(0x30, 8);
    code(0, 7);  // end of block
    if (used != 0) z.push_back(static_cast<uint8_t>(bits));
    putU32BE(z, static_cast<uint32_t>(((count % 65521) << 16) | 1));  // Adler-32 of zeros
    return z;
}

// A PNG of the given header fields whose only IDAT holds `zlib` as it is.
inline Bytes pngWithData(uint32_t width, uint32_t height, uint8_t colourType, const Bytes& zlib) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putU32BE(ihdr, width);
    putU32BE(ihdr, height);
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
    pngChunk(out, "IHDR", ihdr);
    pngChunk(out, "IDAT", zlib);
    pngChunk(out, "IEND", {});
    return out;
}

// An RGB PNG header with one empty row's worth of data: for the size rules,
// which look at the header alone.
inline Bytes pngHeaderOnly(uint32_t width, uint32_t height, bool interlaced) {
    Bytes file = pngWithData(width, height, 2, zlibStored(Bytes(1, 0)));
    file[28] = interlaced ? 1 : 0;
    const uint32_t crc = crc32(file.data() + 12, 17);
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return file;
}
// The 18-byte header of an uncompressed 24-bit TGA, without its pixels.
inline Bytes tgaHeaderOnly(uint16_t width, uint16_t height) {
    Bytes b{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    scene::putU16(b, width);
    scene::putU16(b, height);
    b.push_back(24);
    b.push_back(0);
    return b;
}

// The markers of a one-component JPEG up to its first scan, no tables:
// baseline (SOF0) or progressive (SOF2), then a few bytes and EOI.
inline Bytes jpegHeaderOnly(uint16_t width, uint16_t height, bool progressive) {
    return Bytes{0xFF, 0xD8, 0xFF, static_cast<uint8_t>(progressive ? 0xC2 : 0xC0), 0, 11, 8,
                 static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
                 static_cast<uint8_t>(width), 1, 1, 0x11, 0,
                 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, static_cast<uint8_t>(progressive ? 0 : 63), 0,
                 0x00, 0x00, 0xFF, 0xD9};
}

enum class PngKind { grey, greyAlpha, rgb, rgba, paletted };

struct PngOptions {
    PngKind kind = PngKind::rgb;
    // Paletted: the palette entries; pixels name their entry by colour.
    std::vector<Rgba> palette;
    bool transparency = false;  // paletted: a tRNS chunk of the palette's alphas
    // Grey or RGB: a tRNS colour key (grey uses keyColour.r).
    bool colourKey = false;
    Rgba keyColour{0, 0, 0};
    int bitDepth = 8;  // 1 for grey only
    bool emptyDataChunkFirst = false;  // an IDAT of length 0 before the real one
};

inline PngOptions pngKind(PngKind kind, int bitDepth = 8) {
    PngOptions o;
    o.kind = kind;
    o.bitDepth = bitDepth;
    return o;
}
inline PngOptions pngPalette(std::vector<Rgba> palette, bool transparency) {
    PngOptions o;
    o.kind = PngKind::paletted;
    o.palette = std::move(palette);
    o.transparency = transparency;
    return o;
}
inline PngOptions pngColourKey(Rgba key) {
    PngOptions o;
    o.colourKey = true;
    o.keyColour = key;
    return o;
}

inline Bytes png(const Picture& p, const PngOptions& o = {}) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putU32BE(ihdr, static_cast<uint32_t>(p.width));
    putU32BE(ihdr, static_cast<uint32_t>(p.height));
    const uint8_t colourType = o.kind == PngKind::grey ? 0 : o.kind == PngKind::greyAlpha ? 4
                             : o.kind == PngKind::rgb ? 2 : o.kind == PngKind::rgba ? 6 : 3;
    ihdr.insert(ihdr.end(), {static_cast<uint8_t>(o.bitDepth), colourType, 0, 0, 0});
    pngChunk(out, "IHDR", ihdr);
    if (o.kind == PngKind::paletted) {
        Bytes plte, trns;
        for (const Rgba& c : o.palette) {
            plte.insert(plte.end(), {c.r, c.g, c.b});
            trns.push_back(c.a);
        }
        pngChunk(out, "PLTE", plte);
        if (o.transparency) pngChunk(out, "tRNS", trns);
    } else if (o.colourKey) {
        Bytes trns;
        if (o.kind == PngKind::grey) {
            trns = {0, o.keyColour.r};
        } else {
            trns = {0, o.keyColour.r, 0, o.keyColour.g, 0, o.keyColour.b};
        }
        pngChunk(out, "tRNS", trns);
    }
    Bytes raw;
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0);  // filter: none
        uint8_t bits = 0;
        int used = 0;
        for (int x = 0; x < p.width; ++x) {
            const Rgba& c = p.at(x, y);
            switch (o.kind) {
            case PngKind::grey:
                if (o.bitDepth == 1) {
                    bits = static_cast<uint8_t>(bits | ((c.r >= 128 ? 1 : 0) << (7 - used)));
                    if (++used == 8) {
                        raw.push_back(bits);
                        bits = 0;
                        used = 0;
                    }
                } else {
                    raw.push_back(c.r);
                }
                break;
            case PngKind::greyAlpha: raw.insert(raw.end(), {c.r, c.a}); break;
            case PngKind::rgb: raw.insert(raw.end(), {c.r, c.g, c.b}); break;
            case PngKind::rgba: raw.insert(raw.end(), {c.r, c.g, c.b, c.a}); break;
            case PngKind::paletted: {
                uint8_t index = 0;
                for (std::size_t k = 0; k < o.palette.size(); ++k) {
                    const Rgba& e = o.palette[k];
                    if (e.r == c.r && e.g == c.g && e.b == c.b && e.a == c.a) index = static_cast<uint8_t>(k);
                }
                raw.push_back(index);
                break;
            }
            }
        }
        if (used != 0) raw.push_back(bits);
    }
    if (o.emptyDataChunkFirst) pngChunk(out, "IDAT", {});
    pngChunk(out, "IDAT", zlibStored(raw));
    pngChunk(out, "IEND", {});
    return out;
}


// Runs ImageMagick's convert, when it is installed, in `dir`: in each
// argument a leading '@' stands for the directory. False when the tool is
// missing or fails, so that a test can skip.
inline bool imageMagick(const std::string& dir, const std::vector<std::string>& args) {
    std::string command = "command -v convert >/dev/null 2>&1 && convert";
    for (std::string a : args) {
        const std::size_t at = a.find('@');
        if (at != std::string::npos) a.replace(at, 1, dir + "/");
        command += " '" + a + "'";
    }
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The texel values of a texel array body, in order.
inline std::vector<uint16_t> texelValues(const std::string& body) {
    std::vector<uint16_t> texels;
    for (std::size_t at = body.find("0x"); at != std::string::npos; at = body.find("0x", at + 2)) {
        texels.push_back(static_cast<uint16_t>(std::stoul(body.substr(at + 2, 4), nullptr, 16)));
    }
    return texels;
}

}  // namespace image
