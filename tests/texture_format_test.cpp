// The console's texel formats: the auto choice, the packing of each format,
// the palette quantiser and the format names of -f.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gfx/texture_format.h"
#include "texture/box_resample.h"
#include "texture/format_choice.h"
#include "texture/formatted_texture.h"
#include "texture/palette_quantiser.h"
#include "texture/texel_packing.h"
#include "texture/texture_size.h"

namespace {

using vorla::TextureAlpha;
using vorla::TextureFormat;

struct Picture {
    uint32_t width, height;
    std::vector<uint8_t> rgba;
};

using PixelAt = std::function<std::vector<uint8_t>(uint32_t index)>;

Picture picture(uint32_t width, uint32_t height, const PixelAt& at) {
    Picture p{width, height, {}};
    for (uint32_t i = 0; i < width * height; ++i) {
        const std::vector<uint8_t> px = at(i);
        p.rgba.insert(p.rgba.end(), px.begin(), px.end());
    }
    return p;
}

// Colour k of a set whose members differ at RGBA16 precision (red and
// green step by 8), none of them grey.
std::vector<uint8_t> colour(uint32_t k, uint8_t alpha = 255) {
    return {static_cast<uint8_t>((k & 31) << 3), static_cast<uint8_t>(((k >> 5) & 31) << 3), 201, alpha};
}

TextureFormat chosen(const Picture& p) {
    vorla::PictureTraitsScan scan;
    // In two pieces: the traits carry over.
    const std::size_t half = p.rgba.size() / 8;
    scan.add(p.rgba.data(), half);
    scan.add(p.rgba.data() + 4 * half, p.rgba.size() / 4 - half);
    return vorla::chooseTextureFormat(scan.traits(), p.width, p.height);
}

TEST(TextureFormatChoice, KeepsTheMostOfThePicture) {
    const auto grey = [](uint8_t alphaOf3) {
        return [alphaOf3](uint32_t i) {
            const uint8_t v = static_cast<uint8_t>(i * 7);
            const uint8_t a = i % 3 == 0 ? alphaOf3 : 255;
            return std::vector<uint8_t>{v, v, v, a};
        };
    };
    const auto colours = [](uint32_t n, uint8_t alphaOf3 = 255) {
        return [n, alphaOf3](uint32_t i) { return colour(i % n, i % 3 == 0 ? alphaOf3 : 255); };
    };
    const struct {
        const char* label;
        Picture picture;
        TextureFormat format;
    } cases[] = {
        // Grey and opaque: I8 up to 4,096 texels at the rounded size.
        {"grey 64x64", picture(64, 64, grey(255)), TextureFormat::i8},
        {"grey 65x64 rounds to 64x64", picture(65, 64, grey(255)), TextureFormat::i8},
        {"grey 128x64", picture(128, 64, grey(255)), TextureFormat::i4},
        {"grey 100x60 rounds to 128x64", picture(100, 60, grey(255)), TextureFormat::i4},
        {"grey 4x4", picture(4, 4, grey(255)), TextureFormat::i8},
        // Grey with alpha 0 and 255 only.
        {"grey binary 64x64", picture(64, 64, grey(0)), TextureFormat::ia8},
        {"grey binary 128x64", picture(128, 64, grey(0)), TextureFormat::ia4},
        // Grey with other alpha values: IA16 up to 2,048.
        {"grey alpha 64x32", picture(64, 32, grey(100)), TextureFormat::ia16},
        {"grey alpha 64x64", picture(64, 64, grey(100)), TextureFormat::ia8},
        // Colour by its distinct texels at RGBA16 precision.
        {"2 colours", picture(32, 32, colours(2)), TextureFormat::ci4},
        {"16 colours", picture(32, 32, colours(16)), TextureFormat::ci4},
        {"17 colours", picture(32, 32, colours(17)), TextureFormat::ci8},
        {"256 colours", picture(32, 32, colours(256)), TextureFormat::ci8},
        {"257 colours", picture(32, 32, colours(257)), TextureFormat::rgba16},
        {"257 colours 256x256", picture(256, 256, colours(257)), TextureFormat::rgba16},
        // 32 colours that differ only below RGBA16 precision count as 16.
        {"32 colours alike in pairs", picture(32, 32, [](uint32_t i) {
             std::vector<uint8_t> c = colour(i % 16);
             c[2] = static_cast<uint8_t>(200 + (i / 16) % 2);
             return c;
         }),
         TextureFormat::ci4},
        // Alpha in colour: binary alpha keeps RGBA16, other values take
        // RGBA32 up to 1,024 texels; few colours go to a palette first.
        {"1000 colours binary alpha", picture(32, 32, colours(1000, 0)), TextureFormat::rgba16},
        {"1000 colours alpha 32x32", picture(32, 32, colours(1000, 100)), TextureFormat::rgba32},
        {"1000 colours alpha 64x32", picture(64, 32, colours(1000, 100)), TextureFormat::rgba16},
        {"1000 colours alpha 40x30 rounds to 32x32", picture(40, 30, colours(1000, 100)), TextureFormat::rgba32},
        {"8 colours alpha", picture(32, 32, colours(8, 100)), TextureFormat::ci4},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(vorla::formatInfo(chosen(c.picture)).name, vorla::formatInfo(c.format).name) << c.label;
    }
}

TEST(TextureFormatChoice, TraitsOfAPicture) {
    vorla::PictureTraitsScan scan;
    const uint8_t pixels[] = {10, 10, 10, 255, 10, 10, 10, 0, 10, 10, 11, 255};
    scan.add(pixels, 2);
    EXPECT_TRUE(scan.traits().grey);
    EXPECT_EQ(scan.traits().alpha, vorla::PictureAlpha::binary);
    // 10,10,10 opaque and transparent are two texels.
    EXPECT_EQ(scan.traits().colours, 2);
    scan.add(pixels + 8, 1);
    EXPECT_FALSE(scan.traits().grey);
    // 11 and 10 share their top five bits.
    EXPECT_EQ(scan.traits().colours, 2);
}

// Once the picture is known to be in colour and of more colours than
// counted, only its alpha is looked at, eight pixels at a time: an alpha
// that is not 255 anywhere in a run of eight, or in the tail, still counts.
TEST(TextureFormatChoice, AlphaFoundAfterTheColoursAreCounted) {
    for (const uint32_t at : {300u, 301u, 307u, 308u, 995u, 999u}) {
        for (const uint8_t alpha : {uint8_t{0}, uint8_t{100}}) {
            const Picture p = picture(40, 25, [&](uint32_t i) { return colour(i, i == at ? alpha : 255); });
            vorla::PictureTraitsScan scan;
            scan.add(p.rgba.data(), 1000);
            EXPECT_EQ(scan.traits().alpha, alpha == 0 ? vorla::PictureAlpha::binary : vorla::PictureAlpha::full)
                << "alpha " << int(alpha) << " at " << at;
            EXPECT_EQ(scan.traits().colours, vorla::kCountedColours);
        }
    }
    // A transparent pixel, then one of partial alpha: full.
    const Picture p = picture(40, 25, [](uint32_t i) { return colour(i, i == 500 ? 0 : i == 613 ? 7 : 255); });
    vorla::PictureTraitsScan scan;
    scan.add(p.rgba.data(), 1000);
    EXPECT_EQ(scan.traits().alpha, vorla::PictureAlpha::full);
    // The first pixel that is not opaque, at each place of a run and its tail.
    for (std::size_t at = 0; at <= 20; ++at) {
        std::vector<uint8_t> run(4 * 20, 255);
        if (at < 20) run[4 * at + 3] = 254;
        EXPECT_EQ(vorla::firstNotOpaque(run.data(), 20), at);
    }
}

// Four pixels worked by hand:
//   p0 255,0,0,255   luma (299 x 255 + 500) / 1000 = 76
//   p1 0,255,0,0     luma 150
//   p2 16,32,64,128  luma (4784 + 18784 + 7296 + 500) / 1000 = 31
//   p3 100,100,100,200  luma 100
const std::vector<uint8_t> kFour = {255, 0, 0, 255, 0, 255, 0, 0, 16, 32, 64, 128, 100, 100, 100, 200};

TEST(TexelPacking, EachFormatAgainstHandWorkedElements) {
    const struct {
        TextureFormat format;
        std::vector<uint32_t> elements;
        TextureAlpha alpha;
    } cases[] = {
        // 5-5-5-1: 31 << 11 | 1; 31 << 6; 2 << 11 | 4 << 6 | 8 << 1 | 1; 12 each.
        {TextureFormat::rgba16, {0xF801, 0x07C0, 0x1111, 0x6319}, TextureAlpha::cutOut},
        {TextureFormat::rgba32, {0xFF0000FF, 0x00FF0000, 0x10204080, 0x646464C8}, TextureAlpha::translucent},
        {TextureFormat::ia16, {0x4CFF, 0x9600, 0x1F80, 0x64C8}, TextureAlpha::translucent},
        // Intensity and alpha 4 bits each: 4|15, 9|0, 1|8, 6|12.
        {TextureFormat::ia8, {0x4F, 0x90, 0x18, 0x6C}, TextureAlpha::translucent},
        // 3-bit intensity and the alpha bit, two texels a byte, the left one
        // high: 2<<1|1 = 5, 4<<1|0 = 8; 0<<1|1 = 1, 3<<1|1 = 7.
        {TextureFormat::ia4, {0x58, 0x17}, TextureAlpha::cutOut},
        {TextureFormat::i8, {76, 150, 31, 100}, TextureAlpha::opaque},
        {TextureFormat::i4, {0x49, 0x16}, TextureAlpha::opaque},
        // Four distinct texels: indices 0..3 in order of appearance.
        {TextureFormat::ci4, {0x01, 0x23}, TextureAlpha::cutOut},
        {TextureFormat::ci8, {0, 1, 2, 3}, TextureAlpha::cutOut},
    };
    for (const auto& c : cases) {
        const vorla::WrittenTexture packed = vorla::packTexture(c.format, {4, 1}, kFour.data());
        const char* name = vorla::formatInfo(c.format).name;
        EXPECT_EQ(packed.elements, c.elements) << name;
        EXPECT_EQ(packed.alpha, c.alpha) << name;
        const uint16_t entries = vorla::formatInfo(c.format).paletteEntries;
        ASSERT_EQ(packed.palette.size(), entries) << name;
        if (entries != 0) {
            // The palette in order of first appearance, the rest 0.
            std::vector<uint16_t> expected(entries, 0);
            expected[0] = 0xF801;
            expected[1] = 0x07C0;
            expected[2] = 0x1111;
            expected[3] = 0x6319;
            EXPECT_EQ(packed.palette, expected) << name;
        }
    }
    EXPECT_EQ(vorla::elementBits(TextureFormat::i4), 8);
    EXPECT_EQ(vorla::elementBits(TextureFormat::ia16), 16);
    EXPECT_EQ(vorla::elementBits(TextureFormat::rgba32), 32);
}

TEST(TexelPacking, GreyKeepsItsValueAndAlphaSetsTheMode) {
    for (int v = 0; v < 256; ++v) EXPECT_EQ(vorla::luma601(uint8_t(v), uint8_t(v), uint8_t(v)), v);
    const struct {
        TextureFormat format;
        std::vector<uint8_t> alphas;
        TextureAlpha expected;
    } cases[] = {
        {TextureFormat::ia8, {255, 255}, TextureAlpha::opaque},
        {TextureFormat::ia8, {0, 255}, TextureAlpha::cutOut},
        // 8 is 0 in four bits: a cut-out.
        {TextureFormat::ia8, {8, 255}, TextureAlpha::cutOut},
        {TextureFormat::ia8, {16, 255}, TextureAlpha::translucent},
        {TextureFormat::ia16, {254, 255}, TextureAlpha::translucent},
        {TextureFormat::rgba16, {127, 255}, TextureAlpha::cutOut},
        {TextureFormat::rgba16, {128, 255}, TextureAlpha::opaque},
        {TextureFormat::i8, {0, 100}, TextureAlpha::opaque},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> px = {50, 50, 50, c.alphas[0], 60, 60, 60, c.alphas[1]};
        EXPECT_EQ(vorla::packTexture(c.format, {2, 1}, px.data()).alpha, c.expected)
            << vorla::formatInfo(c.format).name << " " << int(c.alphas[0]);
    }
}

std::vector<uint16_t> texelsOf(const std::vector<uint8_t>& rgba) {
    std::vector<uint16_t> out;
    for (std::size_t i = 0; i < rgba.size(); i += 4) out.push_back(vorla::rgba16Of(rgba.data() + i));
    return out;
}

TEST(PaletteQuantiser, ExactWhenThePaletteHasRoom) {
    std::mt19937 random(7);
    for (const std::size_t room : {std::size_t{16}, std::size_t{256}}) {
        // `room` distinct texels (half the colours, each opaque and
        // transparent), shuffled over 4,096 pixels.
        std::vector<uint8_t> rgba;
        for (uint32_t i = 0; i < 4096; ++i) {
            const uint32_t k = static_cast<uint32_t>(random() % (room / 2));
            const uint8_t alpha = random() % 2 == 0 ? 0 : 255;
            const std::vector<uint8_t> c = colour(k, alpha);
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
        const vorla::QuantisedPicture q = vorla::quantisePicture(rgba.data(), 4096, room);
        ASSERT_LE(q.palette.size(), room);
        const std::vector<uint16_t> texels = texelsOf(rgba);
        for (std::size_t i = 0; i < texels.size(); ++i) ASSERT_EQ(q.palette[q.indices[i]], texels[i]) << i;
        // In order of first appearance.
        EXPECT_EQ(q.palette[0], texels[0]);
    }
}

TEST(PaletteQuantiser, MedianCutWorkedByHand) {
    // Red 0, 10 and 31 (5-bit), the last twice: the weighted median cuts
    // after red 10, the boxes' means are red 5 and red 31, and the k-means
    // passes keep them.
    std::vector<uint8_t> rgba;
    for (uint8_t red : {0, 80, 248, 248}) rgba.insert(rgba.end(), {red, 0, 0, 255});
    const vorla::QuantisedPicture q = vorla::quantisePicture(rgba.data(), 4, 2);
    EXPECT_EQ(q.palette, (std::vector<uint16_t>{5 << 11 | 1, 31 << 11 | 1}));
    EXPECT_EQ(q.indices, (std::vector<uint8_t>{0, 0, 1, 1}));
}

TEST(PaletteQuantiser, DeterministicNearestEntriesThatKeepTransparency) {
    // Reds and blues of many shades and one transparent pixel, 16 entries.
    std::mt19937 random(99);
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < 4095; ++i) {
        const uint8_t shade = static_cast<uint8_t>(128 + random() % 128);
        const uint8_t low = static_cast<uint8_t>(random() % 40);
        if (i % 2 == 0) {
            rgba.insert(rgba.end(), {shade, low, low, 255});
        } else {
            rgba.insert(rgba.end(), {low, low, shade, 255});
        }
    }
    rgba.insert(rgba.end(), {200, 0, 0, 0});
    const vorla::QuantisedPicture a = vorla::quantisePicture(rgba.data(), 4096, 16);
    const vorla::QuantisedPicture b = vorla::quantisePicture(rgba.data(), 4096, 16);
    EXPECT_EQ(a.palette, b.palette);
    EXPECT_EQ(a.indices, b.indices);
    ASSERT_EQ(a.palette.size(), 16u);
    // The transparent pixel has an entry of its own; no other pixel takes it.
    const uint16_t last = a.palette[a.indices.back()];
    EXPECT_EQ(last & 1, 0);
    for (std::size_t i = 0; i + 1 < a.indices.size(); ++i) ASSERT_EQ(a.palette[a.indices[i]] & 1, 1) << i;
    // Reds map to red entries, blues to blue ones: no dithering across.
    for (std::size_t i = 0; i + 1 < a.indices.size(); ++i) {
        const uint16_t e = a.palette[a.indices[i]];
        const int red = e >> 11, blue = (e >> 1) & 31;
        ASSERT_EQ(i % 2 == 0, red > blue) << i;
    }
}

// Pictures of both alpha values with more texels than the palette has
// room for: a pixel never takes an entry of the other alpha bit while the
// palette has one of its own (an alpha step outweighs any colour step), so
// an opaque texel never becomes a hole nor a hole a texel.
TEST(PaletteQuantiser, NoPixelChangesItsAlphaBitWhileThePaletteHasOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::vector<uint8_t>, int>> texels;  // RGBA and count
        std::size_t room;
    };
    const std::vector<Case> cases = {
        // The opaque cyan is as far from black as a full alpha step is
        // from the transparent cyans that take its box.
        {"opaque cyan among transparent ones", {{{0, 0, 0, 255}, 1}, {{0, 248, 248, 0}, 100}, {{0, 248, 248, 255}, 1}}, 2},
        {"a hole among opaque cyans", {{{0, 0, 0, 0}, 1}, {{0, 248, 248, 255}, 100}, {{0, 248, 248, 0}, 1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> rgba;
        for (const auto& [texel, count] : c.texels) {
            for (int k = 0; k < count; ++k) rgba.insert(rgba.end(), texel.begin(), texel.end());
        }
        const std::size_t pixels = rgba.size() / 4;
        const vorla::QuantisedPicture q = vorla::quantisePicture(rgba.data(), pixels, c.room);
        bool hasBit[2] = {false, false};
        for (const uint16_t e : q.palette) hasBit[e & 1] = true;
        const std::vector<uint16_t> texels = texelsOf(rgba);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < pixels; ++i) {
            const int bit = texels[i] & 1;
            if (hasBit[bit] && (q.palette[q.indices[i]] & 1) != bit) ++changed;
        }
        EXPECT_EQ(changed, 0u);
    }
}

TEST(TextureFormatNames, OptionNamesInAnyCase) {
    const struct {
        const char* name;
        bool known;
        TextureFormat format;
    } cases[] = {
        {"rgba16", true, TextureFormat::rgba16}, {"RGBA32", true, TextureFormat::rgba32},
        {"Ia16", true, TextureFormat::ia16},     {"ia8", true, TextureFormat::ia8},
        {"IA4", true, TextureFormat::ia4},       {"i8", true, TextureFormat::i8},
        {"I4", true, TextureFormat::i4},         {"ci8", true, TextureFormat::ci8},
        {"cI4", true, TextureFormat::ci4},       {"auto", false, TextureFormat::rgba16},
        {"", false, TextureFormat::rgba16},      {"ci", false, TextureFormat::rgba16},
        {"ci44", false, TextureFormat::rgba16},  {"rgba", false, TextureFormat::rgba16},
    };
    for (const auto& c : cases) {
        TextureFormat f = TextureFormat::rgba16;
        EXPECT_EQ(vorla::textureFormatNamed(c.name, f), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(f, c.format) << c.name;
        }
    }
}

}  // namespace

namespace {

// The picture resampled straight to `size` by one box filter.
std::vector<uint8_t> direct(const Picture& p, vorla::TextureSize size) {
    vorla::BoxResampler filter(static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height),
                               static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height), 4);
    std::vector<uint8_t> out;
    const auto keep = [&](const uint8_t* row) { out.insert(out.end(), row, row + size.width * 4); };
    filter.addPixels(p.rgba.data(), std::size_t{p.width} * p.height, keep);
    filter.finish(keep);
    return out;
}

vorla::WrittenTexture built(const Picture& p, const TextureFormat* forced, std::size_t piece) {
    vorla::FormattedTextureBuilder builder(static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), forced,
                                           true);
    const std::size_t pixels = std::size_t{p.width} * p.height;
    for (std::size_t i = 0; i < pixels; i += piece) {
        builder.addPixels(p.rgba.data() + 4 * i, pixels - i < piece ? pixels - i : piece);
    }
    return builder.finish();
}

TEST(FormattedTexture, TexelsOfOneFilterStraightToTheWrittenSize) {
    // Whatever format is chosen, merging the finest size's exact sums gives
    // the texels of a filter made for the written size.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> side(1, 300), piece(1, 700);
    for (int trial = 0; trial < 60; ++trial) {
        const uint32_t w = static_cast<uint32_t>(side(random)), h = static_cast<uint32_t>(side(random));
        const int kind = trial % 3;  // grey, few colours, many colours with alpha
        const Picture p = picture(w, h, [&](uint32_t) {
            const uint8_t v = static_cast<uint8_t>(random());
            if (kind == 0) return std::vector<uint8_t>{v, v, v, 255};
            if (kind == 1) return colour(random() % 12);
            return std::vector<uint8_t>{v, static_cast<uint8_t>(random()), 9, static_cast<uint8_t>(random())};
        });
        const vorla::WrittenTexture automatic = built(p, nullptr, static_cast<std::size_t>(piece(random)));
        const vorla::WrittenTexture expected =
            vorla::packTexture(automatic.format, automatic.size, direct(p, automatic.size).data());
        ASSERT_EQ(automatic.elements, expected.elements) << w << "x" << h << " " << kind;
        ASSERT_EQ(automatic.palette, expected.palette) << w << "x" << h;
        // Forced formats take their own size.
        const TextureFormat forced = static_cast<TextureFormat>(trial % vorla::kTextureFormatCount);
        const vorla::WrittenTexture f = built(p, &forced, 4096);
        EXPECT_EQ(f.format, forced);
        const vorla::TextureSize size = vorla::writtenTextureSize(w, h, forced);
        EXPECT_EQ(f.size.width, size.width);
        EXPECT_EQ(f.size.height, size.height);
        ASSERT_EQ(f.elements, vorla::packTexture(forced, size, direct(p, size).data()).elements) << w << "x" << h;
    }
}

TEST(FormattedTexture, AutoFormatRowOrderAndExactPalette) {
    // 64 x 32 of 16 colours: kept as it is, CI4 with the exact palette.
    const Picture p = picture(64, 32, [](uint32_t i) { return colour((i / 64 + i % 64) % 16); });
    const vorla::WrittenTexture t = built(p, nullptr, 100);
    EXPECT_EQ(t.format, TextureFormat::ci4);
    EXPECT_EQ(t.size.width, 64u);
    EXPECT_EQ(t.size.height, 32u);
    for (uint32_t i = 0; i < 64 * 32; ++i) {
        const uint32_t index = (t.elements[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 15;
        ASSERT_EQ(t.palette[index], vorla::rgba16Of(p.rgba.data() + 4 * i)) << i;
    }
    // Rows given from the top are written from the bottom.
    const TextureFormat i8 = TextureFormat::i8;
    const Picture rows = picture(8, 4, [](uint32_t i) {
        const uint8_t v = static_cast<uint8_t>(i / 8 * 50);
        return std::vector<uint8_t>{v, v, v, 255};
    });
    vorla::FormattedTextureBuilder topFirst(8, 4, &i8, false);
    topFirst.addPixels(rows.rgba.data(), 32);
    const vorla::WrittenTexture flipped = topFirst.finish();
    EXPECT_EQ(flipped.elements[0], 150u);
    EXPECT_EQ(flipped.elements[31], 0u);
}

}  // namespace
