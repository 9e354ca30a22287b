// The PNG row decoder against stb_image on the same bytes: every colour type
// and bit depth, transparency chunks, interlaced pictures; then cut and
// damaged files and the size rule.
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "decoder_harness.h"
#include "image_builder.h"
#include "texture/pixel_rows.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

using decoders::Bytes;
using decoders::Decoded;
using vorla::OpenResult;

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

int channelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette index
    }
}

void appendToBytes(png_structp png, png_bytep data, std::size_t n) {
    Bytes& out = *static_cast<Bytes*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + n);
}

// A PNG written by libpng from random samples. Half the pixels repeat one of
// a few pixels, among them the colour key and a pixel that differs from it
// only in the low byte of its 16-bit samples, so that a key matched on the
// high byte alone would show.
Bytes makePng(const PngCase& c) {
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

struct StbPicture {
    bool ok = false;
    bool hasAlpha = false;
    int width = 0, height = 0;
    Bytes rgba;
};

StbPicture stbDecode(const Bytes& file) {
    StbPicture p;
    const int size = static_cast<int>(file.size());
    int channels = 0;
    // The channels of the decode, not of stbi_info: only the decode counts a
    // grey or RGB colour key as alpha.
    stbi_uc* pixels = stbi_load_from_memory(file.data(), size, &p.width, &p.height, &channels, 4);
    if (pixels == nullptr) return p;
    p.hasAlpha = channels == 2 || channels == 4;
    const int w = p.width, h = p.height;
    p.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    p.ok = true;
    return p;
}

Decoded decodePng(const Bytes& file) {
    return decoders::decodeAll(*vorla::makePngRows(), file);
}

const PngCase kCases[] = {
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, Key::none, false, 13, 11},
    {"grey2", PNG_COLOR_TYPE_GRAY, 2, Key::none, false, 13, 11},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, Key::none, false, 13, 11},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, Key::none, false, 13, 11},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, Key::none, false, 13, 11},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, Key::none, false, 13, 11},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, Key::none, false, 13, 11},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, Key::none, false, 13, 11},
    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, Key::none, false, 13, 11},
    {"palette4", PNG_COLOR_TYPE_PALETTE, 4, Key::none, false, 13, 11},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, Key::none, false, 13, 11},
    {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, Key::none, false, 13, 11},
    {"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, Key::none, false, 13, 11},
    {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, Key::none, false, 13, 11},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, Key::none, false, 13, 11},
    {"palette2 tRNS", PNG_COLOR_TYPE_PALETTE, 2, Key::palette, false, 13, 11},
    {"palette8 tRNS", PNG_COLOR_TYPE_PALETTE, 8, Key::palette, false, 13, 11},
    {"grey4 key", PNG_COLOR_TYPE_GRAY, 4, Key::colour, false, 13, 11},
    {"grey8 key", PNG_COLOR_TYPE_GRAY, 8, Key::colour, false, 13, 11},
    {"grey16 key", PNG_COLOR_TYPE_GRAY, 16, Key::colour, false, 13, 11},
    {"rgb8 key", PNG_COLOR_TYPE_RGB, 8, Key::colour, false, 13, 11},
    {"rgb16 key", PNG_COLOR_TYPE_RGB, 16, Key::colour, false, 13, 11},
    // Adam7: pictures smaller than 8 x 8 leave passes empty.
    {"interlaced grey1", PNG_COLOR_TYPE_GRAY, 1, Key::none, true, 13, 11},
    {"interlaced rgb8", PNG_COLOR_TYPE_RGB, 8, Key::none, true, 13, 11},
    {"interlaced rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, Key::none, true, 13, 11},
    {"interlaced palette4 tRNS", PNG_COLOR_TYPE_PALETTE, 4, Key::palette, true, 13, 11},
    {"interlaced grey16 key", PNG_COLOR_TYPE_GRAY, 16, Key::colour, true, 3, 2},
    {"interlaced rgb8 1x1", PNG_COLOR_TYPE_RGB, 8, Key::none, true, 1, 1},
    {"rgb8 1x1", PNG_COLOR_TYPE_RGB, 8, Key::none, false, 1, 1},
};

TEST(PngRows, EveryKindAsStbDecodesIt) {
    for (const PngCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Bytes file = makePng(c);
        const StbPicture want = stbDecode(file);
        ASSERT_TRUE(want.ok);
        const Decoded got = decodePng(file);
        ASSERT_EQ(got.open, OpenResult::ok);
        EXPECT_EQ(got.info.width, c.width);
        EXPECT_EQ(got.info.height, c.height);
        EXPECT_EQ(got.info.hasAlpha, want.hasAlpha);
        EXPECT_EQ(got.info.hasAlpha, c.transparency != Key::none || (c.colourType & PNG_COLOR_MASK_ALPHA) != 0);
        EXPECT_EQ(got.info.readWhole, c.interlaced);
        EXPECT_TRUE(got.complete);
        EXPECT_FALSE(got.readAfterEnd);
        ASSERT_EQ(got.rgba.size(), want.rgba.size());
        for (std::size_t i = 0; i < got.rgba.size(); ++i) {
            if (got.rgba[i] != want.rgba[i]) {
                ADD_FAILURE() << "pixel " << (i / 4) % c.width << "," << i / 4 / c.width << " channel " << i % 4
                              << ": " << int(got.rgba[i]) << " instead of " << int(want.rgba[i]);
                break;
            }
        }
    }
}

// Every file cut short fails: in the header, in the rows, or after the last
// row while the rest up to IEND is read. A rows-only failure has given rows,
// which the caller must drop.
TEST(PngRows, EveryCutFileFails) {
    for (const PngCase& c : {kCases[5], kCases[25]}) {
        SCOPED_TRACE(c.name);
        const Bytes file = makePng(c);
        ASSERT_TRUE(decodePng(file).complete);
        bool rowsThenFailure = false;
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            const Decoded d = decodePng(cut);
            ASSERT_FALSE(d.complete) << "cut to " << n << " bytes";
            EXPECT_FALSE(d.readAfterEnd) << n;
            EXPECT_EQ(d.open, n < 8 ? OpenResult::notThisFormat : d.open) << n;
            rowsThenFailure = rowsThenFailure || d.rowsGiven > 0;
        }
        EXPECT_TRUE(rowsThenFailure);
    }
}

// Each byte inverted in turn: every chunk carries a CRC, so each change is
// found (the file has no ancillary chunk, whose bad CRC libpng would skip).
TEST(PngRows, EveryDamagedByteFails) {
    const Bytes file = makePng(kCases[5]);
    for (std::size_t i = 0; i < file.size(); ++i) {
        Bytes damaged = file;
        damaged[i] ^= 0xFF;
        const Decoded d = decodePng(damaged);
        EXPECT_FALSE(d.complete) << "byte " << i;
        EXPECT_FALSE(d.readAfterEnd) << "byte " << i;
    }
}

// A header with the interlace field and size set, its CRC made right.
TEST(PngRows, SizeRule) {
    struct Case {
        uint32_t width, height;
        bool interlaced;
        OpenResult result;
    } const cases[] = {
        {65535, 65535, false, OpenResult::ok},  // streamed: any size up to the side limit
        {65536, 1, false, OpenResult::tooLarge},
        {1, 65536, false, OpenResult::tooLarge},
        {2000000, 2000000, false, OpenResult::tooLarge},  // beyond libpng's own default limit
        {4000, 4000, true, OpenResult::ok},
        {4001, 4000, true, OpenResult::tooLarge},
        {0, 5, false, OpenResult::damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.interlaced ? " interlaced" : ""));
        const auto rows = vorla::makePngRows();
        const Bytes file = image::pngHeaderOnly(c.width, c.height, c.interlaced);
        decoders::MemorySource source(file);
        EXPECT_EQ(rows->open(source), c.result);
        EXPECT_EQ(vorla::checkPictureSize(c.width, c.height, c.interlaced),
                  c.width == 0 ? OpenResult::damaged : c.result);
    }
    EXPECT_EQ(decodePng(image::bmp(image::Picture{1, 1, {{1, 2, 3}}})).open, OpenResult::notThisFormat);
}

// Declared larger than its data: the rows run out, and no row more comes.
TEST(PngRows, PictureLongerThanItsData) {
    const Decoded d = decodePng(image::pngWithData(4, 1000, 2, image::zlibStored(Bytes(13 * 3, 0))));
    ASSERT_EQ(d.open, OpenResult::ok);
    EXPECT_EQ(d.rowsGiven, 3u);
    EXPECT_FALSE(d.complete);
    EXPECT_FALSE(d.readAfterEnd);
}

}  // namespace
