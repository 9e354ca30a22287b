// The PNG row decoder against stb_image on the same bytes: every colour type
// and bit depth, transparency chunks, interlaced pictures; then cut and
// damaged files and the size rule.
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "decoder_harness.h"
#include "image_builder.h"
#include "png_writer.h"
#include "texture/pixel_rows.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

using decoders::Bytes;
using decoders::Decoded;
using vorla::TextureStatus;

using pngwriter::Key;
using pngwriter::PngCase;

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
        const Bytes file = pngwriter::makePng(c);
        const StbPicture want = stbDecode(file);
        ASSERT_TRUE(want.ok);
        const Decoded got = decodePng(file);
        ASSERT_EQ(got.open, TextureStatus::ok);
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
        const Bytes file = pngwriter::makePng(c);
        ASSERT_TRUE(decodePng(file).complete);
        bool rowsThenFailure = false;
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            const Decoded d = decodePng(cut);
            ASSERT_FALSE(d.complete) << "cut to " << n << " bytes";
            EXPECT_FALSE(d.readAfterEnd) << n;
            EXPECT_EQ(d.open, n < 8 ? TextureStatus::wrongMagic : d.open) << n;
            rowsThenFailure = rowsThenFailure || d.rowsGiven > 0;
        }
        EXPECT_TRUE(rowsThenFailure);
    }
}

// Each byte inverted in turn: every chunk carries a CRC, so each change is
// found (the file has no ancillary chunk, whose bad CRC libpng would skip).
TEST(PngRows, EveryDamagedByteFails) {
    const Bytes file = pngwriter::makePng(kCases[5]);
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
        TextureStatus result;
    } const cases[] = {
        {65535, 65535, false, TextureStatus::ok},  // streamed: any size up to the side limit
        {65536, 1, false, TextureStatus::tooLarge},
        {1, 65536, false, TextureStatus::tooLarge},
        {2000000, 2000000, false, TextureStatus::tooLarge},  // beyond libpng's own default limit
        {4000, 4000, true, TextureStatus::ok},
        {4001, 4000, true, TextureStatus::tooLarge},
        {0, 5, false, TextureStatus::damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.interlaced ? " interlaced" : ""));
        const auto rows = vorla::makePngRows();
        const Bytes file = image::pngHeaderOnly(c.width, c.height, c.interlaced);
        decoders::MemorySource source(file);
        EXPECT_EQ(rows->open(source), c.result);
        EXPECT_EQ(vorla::checkPictureSize(c.width, c.height, c.interlaced),
                  c.width == 0 ? TextureStatus::damaged : c.result);
    }
    EXPECT_EQ(decodePng(image::bmp(image::Picture{1, 1, {{1, 2, 3}}})).open, TextureStatus::wrongMagic);
}

// Declared larger than its data: the rows run out, and no row more comes.
TEST(PngRows, PictureLongerThanItsData) {
    const Decoded d = decodePng(image::pngWithData(4, 1000, 2, image::zlibStored(Bytes(13 * 3, 0))));
    ASSERT_EQ(d.open, TextureStatus::ok);
    EXPECT_EQ(d.rowsGiven, 3u);
    EXPECT_FALSE(d.complete);
    EXPECT_FALSE(d.readAfterEnd);
}

}  // namespace
