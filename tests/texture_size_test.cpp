// The size a texture is written at and the load that declares it.
#include <gtest/gtest.h>

#include <string>

#include "gfx/texture_format.h"
#include "texture/texture_size.h"

namespace {

using vorla::TextureLoad;
using vorla::TextureSize;

// The load's second and third lines, as the scene list writes them.
std::string loadLines(const TextureLoad& load) {
    return "\t\t" + std::to_string(load.width) + "," + std::to_string(load.height) +
           ", 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n\t\t" + std::to_string(load.maskS) + "," +
           std::to_string(load.maskT) + ", " + vorla::textureShiftText(load.shiftS) + ", " +
           vorla::textureShiftText(load.shiftT) + "),\n";
}

TEST(TextureSize, WrittenSizeAndItsLoad) {
    const struct {
        uint32_t width, height;
        uint32_t writtenWidth, writtenHeight;
        const char* load;
    } cases[] = {
        // Powers of two from 4 to 256 that fit 2,048 texels stay.
        {32, 32, 32, 32, "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        {64, 32, 64, 32, "\t\t6,5, 15, G_TX_NOLOD),\n"},
        {4, 4, 4, 4, "\t\t2,2, 3, 3),\n"},
        {256, 8, 256, 8, "\t\t8,3, 13, 2),\n"},
        {8, 128, 8, 128, "\t\t3,7, 2, 14),\n"},
        {16, 4, 16, 4, "\t\t4,2, 1, 3),\n"},
        // 25 lies above 24, the midpoint of 16 and 32.
        {25, 25, 32, 32, "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        // 512 x 256 limited to 256 x 256, then halved (both) to 32 x 32.
        {400, 300, 32, 32, "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        {1, 1, 4, 4, "\t\t2,2, 3, 3),\n"},
        {1024, 1024, 32, 32, "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        // 3 is the midpoint of 2 and 4 and rounds up; 200 lies above 192.
        {3, 200, 4, 256, "\t\t2,8, 3, 13),\n"},
        // Powers of two but too many texels: 64 x 64, then 32 x 32.
        {128, 128, 32, 32, "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        // Only the larger side is halved: 128 x 16 fits.
        {256, 16, 128, 16, "\t\t7,4, 14, 1),\n"},
        {32, 256, 32, 64, "\t\t5,6, G_TX_NOLOD, 15),\n"},
        // Midpoints and their neighbours.
        {24, 23, 32, 16, "\t\t5,4, G_TX_NOLOD, 1),\n"},
        {48, 47, 64, 32, "\t\t6,5, 15, G_TX_NOLOD),\n"},
        {6, 5, 8, 4, "\t\t3,2, 2, 3),\n"},
        // Sides outside 4..256.
        {2, 512, 4, 256, "\t\t2,8, 3, 13),\n"},
        {65535, 65535, 32, 32, "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        {65535, 1, 256, 4, "\t\t8,2, 13, 3),\n"},
        {0xFFFFFFFFu, 0, 256, 4, "\t\t8,2, 13, 3),\n"},
        // A side of 0 (a reader that passes an empty image) takes the least.
        {0, 0, 4, 4, "\t\t2,2, 3, 3),\n"},
        {0, 64, 4, 64, "\t\t2,6, 3, 15),\n"},
    };
    for (const auto& c : cases) {
        const TextureSize written = vorla::writtenTextureSize(c.width, c.height);
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(written.width, c.writtenWidth) << label;
        EXPECT_EQ(written.height, c.writtenHeight) << label;
        EXPECT_EQ(vorla::textureResized(c.width, c.height), c.width != c.writtenWidth || c.height != c.writtenHeight)
            << label;
        const std::string expected = "\t\t" + std::to_string(c.writtenWidth) + "," + std::to_string(c.writtenHeight) +
                                     ", 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n" + c.load;
        EXPECT_EQ(loadLines(vorla::textureLoad(written)), expected) << label;
    }
}

TEST(TextureSize, EveryWrittenSizeIsALoadableBlock) {
    // Whatever the image, the result is a power of two from 4 to 256 on each
    // side and fits the texture memory, and a written size is kept as it is.
    for (uint32_t w = 0; w <= 600; w += 7) {
        for (uint32_t h = 0; h <= 600; h += 5) {
            const TextureSize s = vorla::writtenTextureSize(w, h);
            ASSERT_TRUE(s.width >= 4 && s.width <= 256 && (s.width & (s.width - 1)) == 0) << w << "x" << h;
            ASSERT_TRUE(s.height >= 4 && s.height <= 256 && (s.height & (s.height - 1)) == 0) << w << "x" << h;
            ASSERT_LE(s.width * s.height, 2048u) << w << "x" << h;
            ASSERT_FALSE(vorla::textureResized(s.width, s.height)) << w << "x" << h;
        }
    }
}

TEST(TextureSize, EachFormatsCapacityInPlaceOf2048) {
    using vorla::TextureFormat;
    const struct {
        TextureFormat format;
        uint32_t width, height;
        uint32_t writtenWidth, writtenHeight;
    } cases[] = {
        // 256 x 256 halved, both sides at once, until it fits each capacity.
        {TextureFormat::rgba32, 256, 256, 32, 32},
        {TextureFormat::rgba16, 256, 256, 32, 32},
        {TextureFormat::ia16, 256, 256, 32, 32},
        {TextureFormat::ci8, 256, 256, 32, 32},
        {TextureFormat::i8, 256, 256, 64, 64},
        {TextureFormat::ia8, 256, 256, 64, 64},
        {TextureFormat::ci4, 256, 256, 64, 64},
        {TextureFormat::i4, 256, 256, 64, 64},
        {TextureFormat::ia4, 256, 256, 64, 64},
        // 256 x 64 halves its width first, then both once they are equal.
        {TextureFormat::rgba16, 256, 64, 32, 32},
        {TextureFormat::ia4, 256, 64, 128, 64},
        {TextureFormat::ci4, 256, 64, 64, 64},
        // Each capacity's edge: the capacity itself stays, twice it is halved.
        {TextureFormat::rgba32, 32, 32, 32, 32},
        {TextureFormat::rgba32, 64, 32, 32, 32},
        {TextureFormat::i8, 64, 64, 64, 64},
        {TextureFormat::i8, 128, 64, 64, 64},
        {TextureFormat::i4, 128, 64, 128, 64},
        {TextureFormat::i4, 128, 128, 64, 64},
        {TextureFormat::i4, 256, 32, 256, 32},
        // Never larger than the picture's own size rounded: 10 x 10 is
        // 8 x 8 in every format, not enlarged to fill the room.
        {TextureFormat::i8, 10, 10, 8, 8},
        {TextureFormat::rgba32, 10, 10, 8, 8},
        // 300 x 40 rounds to 256 x 32, which I4 holds as it is.
        {TextureFormat::i4, 300, 40, 256, 32},
        {TextureFormat::i8, 300, 40, 128, 32},
        // A row of a block load holds whole 64-bit words: at least 16 texels
        // of 4 bits and 8 of 8 bits; narrower pictures are widened, and the
        // halving leaves that width and goes on with the height.
        {TextureFormat::i4, 4, 4, 16, 4},
        {TextureFormat::ci4, 5, 4, 16, 4},
        {TextureFormat::i8, 4, 4, 8, 4},
        {TextureFormat::ia8, 8, 4, 8, 4},
        {TextureFormat::ia16, 4, 4, 4, 4},
        {TextureFormat::rgba32, 4, 4, 4, 4},
        {TextureFormat::ci4, 8, 256, 16, 256},
        {TextureFormat::ci8, 8, 512, 8, 256},
        {TextureFormat::rgba32, 4, 512, 4, 256},
    };
    for (const auto& c : cases) {
        const auto& info = vorla::formatInfo(c.format);
        const TextureSize written = vorla::writtenTextureSize(c.width, c.height, c.format);
        const std::string label = std::string(info.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(written.width, c.writtenWidth) << label;
        EXPECT_EQ(written.height, c.writtenHeight) << label;
        // Texel bytes: the lower half for colour-indexed formats, the whole
        // memory for the others.
        EXPECT_LE(written.width * written.height * info.bits / 8, info.paletteEntries != 0 ? 2048u : 4096u) << label;
        EXPECT_EQ(written.width * info.bits % 64, 0u) << label;
        const TextureSize rounded = vorla::roundedTextureSize(c.width, c.height);
        if (rounded.width >= vorla::minimumWidth(c.format)) {
            EXPECT_EQ(vorla::fitsUnhalved(c.width, c.height, info.capacity),
                      written.width == rounded.width && written.height == rounded.height)
                << label;
        }
    }
    // RGBA16 is the size written without -g.
    for (uint32_t w = 0; w <= 600; w += 13) {
        for (uint32_t h = 0; h <= 600; h += 11) {
            const TextureSize a = vorla::writtenTextureSize(w, h);
            const TextureSize b = vorla::writtenTextureSize(w, h, TextureFormat::rgba16);
            ASSERT_TRUE(a.width == b.width && a.height == b.height) << w << "x" << h;
        }
    }
}

TEST(TextureSize, ShiftTextIsNoLodForZeroAndTheNumberOtherwise) {
    EXPECT_STREQ(vorla::textureShiftText(0), "G_TX_NOLOD");
    EXPECT_STREQ(vorla::textureShiftText(1), "1");
    EXPECT_STREQ(vorla::textureShiftText(13), "13");
    EXPECT_STREQ(vorla::textureShiftText(15), "15");
    // The field has four bits.
    EXPECT_STREQ(vorla::textureShiftText(16), "G_TX_NOLOD");
    EXPECT_STREQ(vorla::textureShiftText(255), "15");
}

}  // namespace
