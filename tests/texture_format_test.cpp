// The console's texel formats: the packing of each format, the palette
// quantiser, the format names of -f, the formatted texture and the choice of
// -f:auto by measured error.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gfx/texture_format.h"
#include "texture/box_resample.h"
#include "texture/format_choice.h"
#include "texture/formatted_texture.h"
#include "texture/nearest_centre.h"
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

// The first pixel that is not opaque, at each place of a run of eight and
// of its tail.
TEST(TextureFormatChoice, FirstPixelThatIsNotOpaque) {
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

// The first nearest centre, looked for one centre at a time in 64 bits.
std::size_t nearestByHand(const std::vector<vorla::PalettePoint>& centres, const vorla::PalettePoint& p) {
    std::size_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (std::size_t c = 0; c < centres.size(); ++c) {
        int64_t d = 0;
        for (std::size_t k = 0; k < 4; ++k) d += (k == 3 ? 4 : 1) * int64_t{centres[c][k] - p[k]} * (centres[c][k] - p[k]);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// Equal distances go to the first centre, whether the equals share a lane
// (8 apart) or not, and a centre past a multiple of eight is found; the
// distance reaches its largest (31 on every axis, 6,727).
TEST(PaletteQuantiser, NearestCentreIsTheFirstOfEquals) {
    using P = vorla::PalettePoint;
    const P far{31, 31, 31, 31}, origin{0, 0, 0, 0};
    const struct {
        const char* label;
        std::vector<P> centres;
        P point;
        std::size_t nearest;
    } cases[] = {
        {"one centre", {far}, origin, 0},
        {"the farthest point", {far, {30, 31, 31, 31}}, origin, 1},
        {"equals in one lane", {far, far, far, {1, 0, 0, 0}, far, far, far, far, far, far, far, {1, 0, 0, 0}}, origin, 3},
        {"equals in two lanes", {far, far, far, far, far, {0, 1, 0, 0}, {0, 0, 1, 0}, far, far}, origin, 5},
        {"equal to centre 0, beside the filled lanes", {{2, 0, 0, 0}, far, far, far, far, far, far, far, far, {0, 2, 0, 0}},
         origin, 0},
        {"the ninth of nine", {far, far, far, far, far, far, far, far, {3, 3, 3, 0}}, {3, 3, 3, 0}, 8},
        {"alpha weighs four times", {{0, 0, 0, 11}, {20, 0, 0, 0}}, origin, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearestByHand(c.centres, c.point), c.nearest) << c.label;
        EXPECT_EQ(vorla::NearestCentre(c.centres)(c.point), c.nearest) << c.label;
    }
    // Many centres on a coarse lattice, where equal distances are common,
    // and on the whole space, each count from 1 to 256.
    std::mt19937 random(17);
    for (const int32_t span : {2, 32}) {
        for (std::size_t n = 1; n <= 256; n += n < 20 ? 1 : 37) {
            std::vector<P> centres(n);
            const auto any = [&] {
                return P{static_cast<int32_t>(random() % span), static_cast<int32_t>(random() % span),
                         static_cast<int32_t>(random() % span), random() % 2 == 0 ? 0 : 31};
            };
            for (P& centre : centres) centre = any();
            const vorla::NearestCentre nearest(centres);
            for (int i = 0; i < 200; ++i) {
                const P p = any();
                ASSERT_EQ(nearest(p), nearestByHand(centres, p)) << span << " " << n;
            }
        }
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

// Bits of alpha a format keeps of a texel (the I formats none of their own).
int alphaBits(TextureFormat f) {
    switch (f) {
    case TextureFormat::rgba32:
    case TextureFormat::ia16: return 8;
    case TextureFormat::ia8: return 4;
    case TextureFormat::i8:
    case TextureFormat::i4: return 0;
    default: return 1;
    }
}

TEST(FormattedTexture, ZeroAlphaAfterInBetweenAlphaKeepsFullAlpha) {
    // In-between alpha first (graded by row), then zero alpha, the last
    // pixel opaque: the last non-opaque pixel is 0, and the picture has more
    // than on/off alpha, in grey (at a size where on/off alpha would take a
    // format of one alpha bit) and in many colours.
    const auto alphaOf = [](uint32_t i, uint32_t width, uint32_t pixels) -> uint8_t {
        if (i == pixels - 1) return 255;
        if (i >= pixels / 2) return 0;
        return static_cast<uint8_t>(16 + i / width * 4);
    };
    const struct {
        const char* label;
        Picture picture;
    } cases[] = {
        {"grey 128x64", picture(128, 64, [&](uint32_t i) {
             const uint8_t v = static_cast<uint8_t>(i % 128 * 2);
             return std::vector<uint8_t>{v, v, v, alphaOf(i, 128, 128 * 64)};
         })},
        {"many colours 32x32", picture(32, 32, [&](uint32_t i) { return colour(i % 1000, alphaOf(i, 32, 1024)); })},
    };
    for (const auto& c : cases) {
        const std::size_t last = c.picture.rgba.size() / 4 - 1;
        ASSERT_EQ(c.picture.rgba[4 * last + 3], 255) << c.label;
        ASSERT_EQ(c.picture.rgba[4 * (last - 1) + 3], 0) << c.label;
        ASSERT_EQ(c.picture.rgba[3], 16) << c.label;
        const vorla::WrittenTexture t = built(c.picture, nullptr, 1000);
        EXPECT_GT(alphaBits(t.format), 1) << c.label << ": " << vorla::formatInfo(t.format).name;
        EXPECT_EQ(t.alpha, TextureAlpha::translucent) << c.label;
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

// The console's drawing of texel i of a packed texture, worked out here
// from its elements: 8-bit RGBA.
std::array<int, 4> drawnByHand(const vorla::WrittenTexture& t, std::size_t i) {
    const int bits = vorla::formatInfo(t.format).bits;
    const uint32_t v = bits == 4 ? (t.elements[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 15 : t.elements[i];
    // 5 bits widened as the texture unit does, by repeating the top bits.
    const auto five = [](uint32_t x) { return static_cast<int>(x << 3 | x >> 2); };
    const auto rgba16 = [&](uint32_t x) {
        return std::array<int, 4>{five(x >> 11 & 31), five(x >> 6 & 31), five(x >> 1 & 31), (x & 1) != 0 ? 255 : 0};
    };
    const auto grey = [](int i, int a) { return std::array<int, 4>{i, i, i, a}; };
    switch (t.format) {
    case TextureFormat::rgba16: return rgba16(v);
    case TextureFormat::rgba32:
        return {static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255),
                static_cast<int>(v & 255)};
    case TextureFormat::ia16: return grey(static_cast<int>(v >> 8), static_cast<int>(v & 255));
    case TextureFormat::ia8: return grey(static_cast<int>(v >> 4) * 17, static_cast<int>(v & 15) * 17);
    case TextureFormat::ia4: {
        // 3 bits widened to x * 255 / 7 rounded, as the repeat gives.
        return grey(static_cast<int>(((v >> 1) * 255 * 2 + 7) / 14), (v & 1) != 0 ? 255 : 0);
    }
    case TextureFormat::i8: return grey(static_cast<int>(v), 255);
    case TextureFormat::i4: return grey(static_cast<int>(v) * 17, 255);
    default: return rgba16(t.palette[v]);
    }
}

// The error sum of a texture against a picture given from its bottom row,
// pixel by pixel: each pixel drawn by its nearest texel.
uint64_t errorByHand(const Picture& p, const vorla::WrittenTexture& t) {
    uint64_t sum = 0;
    const uint32_t w = t.size.width, h = t.size.height;
    for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint32_t tx = static_cast<uint32_t>((2.0 * x + 1) * w / (2.0 * p.width));
            const uint32_t ty = static_cast<uint32_t>((2.0 * y + 1) * h / (2.0 * p.height));
            const std::array<int, 4> d = drawnByHand(t, std::size_t{ty} * w + tx);
            const uint8_t* px = p.rgba.data() + 4 * (std::size_t{y} * p.width + x);
            uint64_t colour = 0;
            for (int c = 0; c < 3; ++c) colour += static_cast<uint64_t>((px[c] - d[c]) * (px[c] - d[c]));
            sum += px[3] * colour + 255 * static_cast<uint64_t>((px[3] - d[3]) * (px[3] - d[3]));
        }
    }
    return sum;
}

TEST(TextureChoice, ErrorOfTexelsWorkedByHand) {
    // A 4 x 4 picture in RGBA16 at 4 x 4: each pixel its own texel.
    //   (100, 0, 0, 255): red 12 in 5 bits, drawn 12 << 3 | 12 >> 2 = 99:
    //   error 255 x 1^2 = 255;
    //   (0, 0, 0, 100): alpha bit 0, drawn (0, 0, 0, 0): 255 x 100^2 = 2,550,000;
    //   (80, 80, 80, 0): alpha 0, drawn (82, 82, 82, 0): colour weighs 0.
    // Eight of the first, seven of the second, the last pixel the third.
    const std::vector<uint8_t> red = {100, 0, 0, 255}, faint = {0, 0, 0, 100}, clear = {80, 80, 80, 0};
    const Picture p = picture(4, 4, [&](uint32_t i) { return i == 15 ? clear : i % 2 == 0 ? red : faint; });
    const TextureFormat rgba16 = TextureFormat::rgba16;
    const vorla::WrittenTexture t = built(p, &rgba16, 16);
    vorla::PictureMoments moments(4, 4, {4, 4}, true);
    moments.addPixels(p.rgba.data(), 7);
    moments.addPixels(p.rgba.data() + 28, 9);
    EXPECT_EQ(vorla::textureError(moments, t), 8 * 255u + 7 * 2550000u);
    EXPECT_EQ(errorByHand(p, t), 8 * 255u + 7 * 2550000u);
    // The same moments on a grid of 8 x 8 (a picture smaller than the
    // grid): the texture of 4 x 4 draws every pixel alike.
    vorla::PictureMoments finer(4, 4, {8, 8}, true);
    finer.addPixels(p.rgba.data(), 16);
    EXPECT_EQ(vorla::textureError(finer, t), 8 * 255u + 7 * 2550000u);
    // Every texel's drawing against the hand-worked one, every format.
    std::mt19937 random(5);
    std::vector<uint8_t> noise(16 * 16 * 4);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    for (int f = 0; f < vorla::kTextureFormatCount; ++f) {
        const vorla::WrittenTexture packed = vorla::packTexture(static_cast<TextureFormat>(f), {16, 16}, noise.data());
        for (std::size_t i = 0; i < 256; ++i) {
            const std::array<uint8_t, 4> d = vorla::drawnTexel(packed, i);
            const std::array<int, 4> e = drawnByHand(packed, i);
            ASSERT_EQ((std::array<int, 4>{d[0], d[1], d[2], d[3]}), e) << vorla::formatInfo(packed.format).name << i;
        }
    }
}

// The moments of every cell summed pixel by pixel in 64 bits, rows given
// from the top when !bottomFirst.
std::vector<vorla::CellMoments> momentsByHand(const Picture& p, vorla::TextureSize grid, bool bottomFirst) {
    std::vector<vorla::CellMoments> cells(std::size_t{grid.width} * grid.height);
    for (uint32_t stored = 0; stored < p.height; ++stored) {
        const uint32_t y = bottomFirst ? stored : p.height - 1 - stored;
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint8_t* px = p.rgba.data() + 4 * (std::size_t{stored} * p.width + x);
            vorla::CellMoments& m = cells[std::size_t{vorla::nearestTexel(y, p.height, grid.height)} * grid.width +
                                          vorla::nearestTexel(x, p.width, grid.width)];
            const uint64_t a = px[3];
            ++m.count;
            m.alpha += a;
            m.alphaSquared += a * a;
            for (int c = 0; c < 3; ++c) {
                m.alphaColour[c] += a * px[c];
                m.alphaColourSquared[c] += a * px[c] * px[c];
            }
        }
    }
    return cells;
}

// The cells against the pixel-by-pixel sums: pieces of rows of any length,
// opaque and other pixels in one cell, and cells of so many rows of white
// that a 32-bit sum of a column would wrap (66,100 opaque rows: 255^2 a
// pixel; 300 rows of alpha 254: 254 x 255^2 a pixel).
TEST(TextureChoice, MomentsOfCellsAgainstEveryPixel) {
    const auto white = [](uint8_t alpha) { return [alpha](uint32_t) { return std::vector<uint8_t>{255, 255, 255, alpha}; }; };
    std::mt19937 random(11);
    const auto noisy = [&random](uint32_t i) {
        const uint32_t r = static_cast<uint32_t>(random());
        // A third of the pixels opaque, the others any alpha.
        return std::vector<uint8_t>{static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(r >> 16),
                                    i % 3 == 0 ? uint8_t{255} : static_cast<uint8_t>(r >> 24)};
    };
    const struct {
        const char* label;
        Picture picture;
        vorla::TextureSize grid;
        bool bottomFirst;
        std::size_t piece;  // pixels given at a time
        bool knownOpaque;   // the caller says so
    } cases[] = {
        {"opaque white, 66,100 rows", picture(2, 66100, white(255)), {1, 1}, true, 2, false},
        {"opaque white, 66,100 rows, known opaque", picture(2, 66100, white(255)), {1, 1}, true, 2, true},
        {"alpha 254 white, 300 rows", picture(3, 300, white(254)), {2, 1}, false, 3, false},
        {"alpha 254 white, pieces of one pixel", picture(3, 300, white(254)), {2, 1}, true, 1, false},
        {"noise, pieces across rows", picture(37, 29, noisy), {16, 8}, false, 23, false},
        {"noise, whole picture", picture(37, 29, noisy), {32, 32}, true, 37 * 29, false},
        {"noise, grid finer than the picture", picture(5, 3, noisy), {8, 4}, false, 4, false},
        {"opaque noise, known opaque", picture(37, 29, [&](uint32_t i) {
             std::vector<uint8_t> px = noisy(i);
             px[3] = 255;
             return px;
         }), {16, 8}, false, 23, true},
    };
    for (const auto& c : cases) {
        vorla::PictureMoments moments(c.picture.width, c.picture.height, c.grid, c.bottomFirst);
        const std::size_t pixels = c.picture.rgba.size() / 4;
        for (std::size_t i = 0; i < pixels; i += c.piece) {
            moments.addPixels(c.picture.rgba.data() + 4 * i, std::min(c.piece, pixels - i), c.knownOpaque);
        }
        // Pixels past the picture change nothing.
        moments.addPixels(c.picture.rgba.data(), 1);
        const std::vector<vorla::CellMoments> expected = momentsByHand(c.picture, c.grid, c.bottomFirst);
        const std::vector<vorla::CellMoments>& cells = moments.cells();
        ASSERT_EQ(cells.size(), expected.size()) << c.label;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const vorla::CellMoments &got = cells[k], &want = expected[k];
            EXPECT_EQ(got.count, want.count) << c.label << " cell " << k;
            EXPECT_EQ(got.alpha, want.alpha) << c.label << " cell " << k;
            EXPECT_EQ(got.alphaSquared, want.alphaSquared) << c.label << " cell " << k;
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_EQ(got.alphaColour[ch], want.alphaColour[ch]) << c.label << " cell " << k << " " << ch;
                EXPECT_EQ(got.alphaColourSquared[ch], want.alphaColourSquared[ch]) << c.label << " cell " << k << " " << ch;
            }
        }
    }
    // Read halfway, then given the rest: the cells hold every pixel given.
    const Picture p = picture(6, 6, noisy);
    vorla::PictureMoments moments(6, 6, {4, 4}, true);
    moments.addPixels(p.rgba.data(), 15);
    uint64_t count = 0;
    for (const vorla::CellMoments& m : moments.cells()) count += m.count;
    EXPECT_EQ(count, 15u);
    moments.addPixels(p.rgba.data() + 60, 21);
    uint64_t alpha = 0, expectedAlpha = 0;
    for (const vorla::CellMoments& m : moments.cells()) alpha += m.alpha;
    for (std::size_t i = 0; i < 36; ++i) expectedAlpha += p.rgba[4 * i + 3];
    EXPECT_EQ(alpha, expectedAlpha);
}

TEST(TextureChoice, CandidatesOfAPicture) {
    const auto sizes = [](uint32_t w, uint32_t h, TextureFormat f) {
        std::string out;
        for (const vorla::TextureCandidate& c : vorla::textureCandidates(w, h)) {
            if (c.format != f) continue;
            out += std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " ";
        }
        return out;
    };
    // The written size, then twice as wide and twice as high where the
    // square leaves half the room and the rounded picture is that large.
    EXPECT_EQ(sizes(256, 256, TextureFormat::rgba16), "32x32 64x32 32x64 ");
    EXPECT_EQ(sizes(256, 256, TextureFormat::rgba32), "32x32 ");
    EXPECT_EQ(sizes(256, 256, TextureFormat::ci4), "64x64 ");
    EXPECT_EQ(sizes(256, 256, TextureFormat::i4), "64x64 128x64 64x128 ");
    EXPECT_EQ(sizes(32, 32, TextureFormat::rgba16), "32x32 ");
    EXPECT_EQ(sizes(64, 32, TextureFormat::rgba16), "64x32 ");
    EXPECT_EQ(sizes(256, 64, TextureFormat::rgba16), "32x32 64x32 32x64 ");
    EXPECT_EQ(sizes(4, 400, TextureFormat::i4), "16x256 ");
    EXPECT_EQ(vorla::textureCandidates(256, 256).size(), 19u);
    EXPECT_EQ(vorla::candidateBytes({TextureFormat::ci4, {64, 64}}), 2048u + 32u);
    EXPECT_EQ(vorla::candidateBytes({TextureFormat::rgba32, {32, 32}}), 4096u);
    const vorla::TextureSize grid = vorla::candidateGrid(vorla::textureCandidates(256, 256));
    EXPECT_EQ(grid.width, 128u);
    EXPECT_EQ(grid.height, 128u);
}

// A value of 5 bits widened to 8, as RGBA16 draws it: colours made of these
// are drawn exactly by RGBA16 and its palettes.
uint8_t exact5(uint32_t v) { return static_cast<uint8_t>((v & 31) << 3 | (v & 31) >> 2); }

// Colour k of a set drawn exactly at RGBA16 precision, none of them grey.
std::vector<uint8_t> exactColour(uint32_t k, uint8_t alpha = 255) {
    return {exact5(k), exact5(k >> 5), exact5(k >> 10 ^ 21), alpha};
}

// The least error of a texture of `size` in RGBA16 colours, each texel's
// component by component over every value RGBA16 draws, pixel by pixel.
uint64_t leastRgba16ByHand(const Picture& p, vorla::TextureSize size) {
    std::vector<uint64_t> errors(std::size_t{size.width} * size.height * 4 * 32, 0);
    for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
            const std::size_t texel = std::size_t{vorla::nearestTexel(y, p.height, size.height)} * size.width +
                                      vorla::nearestTexel(x, p.width, size.width);
            const uint8_t* px = p.rgba.data() + 4 * (std::size_t{y} * p.width + x);
            for (uint32_t v5 = 0; v5 < 32; ++v5) {
                const int64_t t = v5 << 3 | v5 >> 2;
                for (int c = 0; c < 3; ++c) errors[(texel * 4 + c) * 32 + v5] += px[3] * (px[c] - t) * (px[c] - t);
                const int64_t alpha = v5 == 0 ? 0 : 255;  // 0 and 255 only
                errors[(texel * 4 + 3) * 32 + v5] += 255 * (px[3] - alpha) * (px[3] - alpha);
            }
        }
    }
    uint64_t total = 0;
    for (std::size_t i = 0; i < errors.size(); i += 32) total += *std::min_element(errors.begin() + i, errors.begin() + i + 32);
    return total;
}

// The bound of RGBA16 colours against every value tried, on pictures whose
// means fall on drawn values, between them, at white and under no alpha;
// and reached exactly by a palette of each texel's best colour.
TEST(TextureChoice, LeastErrorInRgba16Colours) {
    std::mt19937 random(23);
    const auto noise = [&random](uint32_t) {
        const uint32_t r = static_cast<uint32_t>(random());
        return std::vector<uint8_t>{static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(r >> 16),
                                    static_cast<uint8_t>(r >> 24)};
    };
    const struct {
        const char* label;
        Picture picture;
    } cases[] = {
        {"noise", picture(24, 20, noise)},
        {"white and near it", picture(16, 16, [](uint32_t i) {
             const uint8_t v = static_cast<uint8_t>(255 - i % 9);
             return std::vector<uint8_t>{v, 255, static_cast<uint8_t>(247 + i % 2), 255};
         })},
        {"every 8-bit value", picture(32, 16, [](uint32_t i) {
             const uint8_t v = static_cast<uint8_t>(i / 2);
             return std::vector<uint8_t>{v, static_cast<uint8_t>(v + i % 2), static_cast<uint8_t>(255 - v), 255};
         })},
        {"clear pixels", picture(16, 8, [](uint32_t i) {
             return std::vector<uint8_t>{static_cast<uint8_t>(i * 29), 7, 200, static_cast<uint8_t>(i % 4 == 0 ? 0 : i % 3)};
         })},
        {"graded alpha", picture(16, 16, [](uint32_t i) {
             return std::vector<uint8_t>{90, static_cast<uint8_t>(i), 40, static_cast<uint8_t>(255 - i)};
         })},
    };
    for (const auto& c : cases) {
        vorla::PictureMoments moments(c.picture.width, c.picture.height, {16, 16}, true);
        moments.addPixels(c.picture.rgba.data(), c.picture.rgba.size() / 4);
        for (const vorla::TextureSize size : {vorla::TextureSize{16, 16}, vorla::TextureSize{8, 4}, vorla::TextureSize{4, 16},
                                              vorla::TextureSize{1, 1}}) {
            const uint64_t bound = vorla::leastRgba16Error(moments, size);
            EXPECT_EQ(bound, leastRgba16ByHand(c.picture, size)) << c.label << " " << size.width << "x" << size.height;
            EXPECT_GE(bound, vorla::leastTextureError(moments, size)) << c.label;
        }
    }
    // Tight: 4 x 4 texels of two pixels each, red L and L + 1 for a drawn
    // value L (best L: 255 x 1 a texel), 16 colours in all. A CI4 palette of
    // those colours draws each texel's best and has the bound's error.
    const Picture pairs = picture(8, 4, [](uint32_t i) {
        const uint32_t k = i / 2;
        const std::vector<uint8_t> base = exactColour(k * 3);
        return std::vector<uint8_t>{static_cast<uint8_t>(base[0] + i % 2), base[1], base[2], 255};
    });
    vorla::PictureMoments moments(8, 4, {8, 4}, true);
    moments.addPixels(pairs.rgba.data(), 32);
    vorla::WrittenTexture ci4;
    ci4.format = TextureFormat::ci4;
    ci4.size = {4, 4};
    ci4.packed = true;
    for (uint32_t k = 0; k < 16; ++k) ci4.palette.push_back(vorla::rgba16Of(exactColour(k * 3).data()));
    for (uint32_t k = 0; k < 16; k += 2) ci4.elements.push_back(k << 4 | (k + 1));
    const uint64_t bound = vorla::leastRgba16Error(moments, {4, 4});
    EXPECT_EQ(bound, 16 * 255u);
    EXPECT_EQ(vorla::textureError(moments, ci4), bound);
    EXPECT_LT(vorla::leastTextureError(moments, {4, 4}), bound);
}

TEST(TextureChoice, LeastMeasuredErrorWins) {
    const auto greyRamp = [](uint32_t width) {
        return [width](uint32_t i) {
            const uint8_t v = static_cast<uint8_t>((i % width + i / width) * 3);
            return std::vector<uint8_t>{v, v, v, 255};
        };
    };
    const struct {
        const char* label;
        Picture picture;
        TextureFormat format;
        uint32_t width, height;
    } cases[] = {
        // Alpha graded 255 to 0 over 64 colours (red by column): at most 256
        // texels at RGBA16 precision, yet only full alpha keeps it: RGBA32,
        // exact.
        {"graded alpha 32x32", picture(32, 32, [](uint32_t i) {
             return std::vector<uint8_t>{static_cast<uint8_t>(i % 32 * 8), 90, 40, static_cast<uint8_t>(255 - i / 32 * 8)};
         }), TextureFormat::rgba32, 32, 32},
        // The same at 64 x 64 over many colours: RGBA32 at 32 x 32 keeps the
        // alpha, which every larger size loses.
        {"graded alpha 64x64", picture(64, 64, [](uint32_t i) {
             return std::vector<uint8_t>{static_cast<uint8_t>(i % 64 * 4), static_cast<uint8_t>(i / 64 * 4), 40,
                                         static_cast<uint8_t>(255 - i / 64 * 4)};
         }), TextureFormat::rgba32, 32, 32},
        // On/off alpha over many exact colours: RGBA16 keeps it all in half
        // the bytes of RGBA32.
        {"binary alpha", picture(32, 32, [](uint32_t i) { return exactColour(i * 7, i % 3 == 0 ? 0 : 255); }),
         TextureFormat::rgba16, 32, 32},
        // Grey, opaque: I8 exact at 64 x 64.
        {"grey 64x64", picture(64, 64, greyRamp(64)), TextureFormat::i8, 64, 64},
        // Grey over 128 x 64, 16 levels changing at every pixel: I4 keeps
        // every pixel; every 8-bit format halves the picture, which loses more.
        {"grey 128x64 of 16 levels", picture(128, 64, [](uint32_t i) {
             const uint8_t v = static_cast<uint8_t>((i % 128 + i / 128 * 3) % 16 * 17);
             return std::vector<uint8_t>{v, v, v, 255};
         }), TextureFormat::i4, 128, 64},
        // Exact colours: every palette format draws them exactly and the
        // smallest array wins.
        {"16 colours", picture(32, 32, [](uint32_t i) { return exactColour(i % 16 * 37); }), TextureFormat::ci4, 32, 32},
        {"200 colours", picture(32, 32, [](uint32_t i) { return exactColour(i % 200 * 5); }), TextureFormat::ci8, 32, 32},
        // Many 8-bit colours at 32 x 32: only RGBA32 draws them exactly.
        {"many colours 32x32", picture(32, 32, [](uint32_t i) {
             return std::vector<uint8_t>{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i >> 2), 255};
         }), TextureFormat::rgba32, 32, 32},
        // A square picture of 2,048 flat blocks, 4 pixels wide and 8 high:
        // the texture twice as wide as the square keeps them exactly, in the
        // same room; the same picture turned, twice as high.
        {"square against its halves, wide blocks", picture(256, 256, [](uint32_t i) {
             return exactColour(i % 256 / 4 + i / 256 / 8 * 64);
         }), TextureFormat::rgba16, 64, 32},
        {"square against its halves, high blocks", picture(256, 256, [](uint32_t i) {
             return exactColour(i % 256 / 8 + i / 256 / 4 * 32);
         }), TextureFormat::rgba16, 32, 64},
        // An atlas of flat blocks of 12 colours, 16 x 16 pixels each: CI4 at
        // 64 x 64 draws every block exactly.
        {"atlas of 12 colours 1024x1024", picture(1024, 1024, [](uint32_t i) {
             const uint32_t block = (i % 1024 / 16) + (i / 1024 / 16) * 64;
             return exactColour((block * 2654435761u >> 7) % 12 * 101);
         }), TextureFormat::ci4, 64, 64},
    };
    std::size_t total = 0;
    for (const auto& c : cases) {
        vorla::FormattedTextureBuilder builder(static_cast<uint16_t>(c.picture.width),
                                               static_cast<uint16_t>(c.picture.height), nullptr, true);
        builder.addPixels(c.picture.rgba.data(), c.picture.rgba.size() / 4);
        const vorla::WrittenTexture t = builder.finish();
        const vorla::TextureChoice& choice = builder.choice();
        // Every candidate's error, worked out pixel by pixel from its texture.
        std::size_t best = 0;
        std::vector<uint64_t> errors;
        std::size_t unmeasured = 0;
        for (std::size_t k = 0; k < choice.candidates.size(); ++k) {
            const vorla::TextureCandidate& cand = choice.candidates[k].candidate;
            const vorla::WrittenTexture made =
                vorla::packTexture(cand.format, cand.size, direct(c.picture, cand.size).data());
            errors.push_back(errorByHand(c.picture, made));
            // A candidate not made: its bound lies at or below its error and
            // above the chosen one's.
            if (!choice.candidates[k].measured) {
                EXPECT_LE(choice.candidates[k].error, errors.back()) << c.label << " " << k;
                EXPECT_GT(choice.candidates[k].error, choice.candidates[choice.chosen].error) << c.label << " " << k;
                ++unmeasured;
            } else {
                ASSERT_EQ(choice.candidates[k].error, errors.back())
                    << c.label << " " << vorla::formatInfo(cand.format).name << " " << cand.size.width << "x"
                    << cand.size.height;
            }
            const uint32_t bytes = vorla::candidateBytes(cand);
            const uint32_t bestBytes = vorla::candidateBytes(choice.candidates[best].candidate);
            if (errors[k] < errors[best] || (errors[k] == errors[best] && bytes < bestBytes)) best = k;
        }
        EXPECT_EQ(choice.chosen, best) << c.label;
        EXPECT_TRUE(choice.candidates[choice.chosen].measured) << c.label;
        EXPECT_STREQ(vorla::formatInfo(t.format).name, vorla::formatInfo(c.format).name) << c.label;
        EXPECT_EQ(t.size.width, c.width) << c.label;
        EXPECT_EQ(t.size.height, c.height) << c.label;
        total += unmeasured;
    }
    // The bound spares some palettes here (the graded alpha, the grey ones).
    EXPECT_GT(total, 0u);
}

}  // namespace
