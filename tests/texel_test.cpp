// Texel conversions of the two image kinds and the text of a texel array.
#include <gtest/gtest.h>

#include <sstream>

#include "handler_harness.h"
#include "texture/texture_builder.h"
#include "emit/emit.h"
#include "emit/texel_text.h"

namespace {

// One conversion: three 8-bit components and the 16-bit texel they must give.
struct TexelCase {
    uint8_t r, g, b;
    uint16_t texel;
};

// Each component loses its lowest bit and lands at bit 11, 6 or 1, with bit 0 left clear: 2,2,2
// gives 0x800 + 0x40 + 0x2 = 0x842. The word is cut to 16 bits, so green 255 becomes 127 << 6 =
// 0x1fc0, while red 255 loses its spill off the top and stays 0xf800.
TEST(CelPaletteWord, ComponentsLandInTheirFieldsAndLargerOnesSpill) {
    const TexelCase cases[] = {
        {63, 63, 63, 0xfffe}, {63, 0, 0, 0xf800}, {0, 63, 0, 0x7c0}, {0, 0, 63, 0x3e},
        {1, 1, 1, 0x0},       {2, 2, 2, 0x842},   {0, 0, 0, 0x0},
        // Above 63 a component spills into its neighbour's field.
        {0, 255, 0, 0x1fc0}, {0, 0, 255, 0xfe}, {255, 0, 0, 0xf800},
    };
    for (const TexelCase& c : cases) {
        EXPECT_EQ(vorla::celPaletteWord(c.r, c.g, c.b), c.texel) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// The top five bits of each component are kept and bit 0 is the alpha: 128 becomes 16 in each
// field, 0x8000 + 0x400 + 0x20 + 1 = 0x8421. If all three fields come out 0 the alpha stays clear
// too, so 7,7,7 gives the same 0x0 as black.
TEST(BmpTexel, FiveBitsPerComponentAndAlphaUnlessAllZero) {
    const TexelCase cases[] = {
        {255, 255, 255, 0xffff}, {0, 0, 0, 0x0},     {7, 7, 7, 0x0},     {8, 0, 0, 0x801},
        {0, 8, 0, 0x41},         {0, 0, 8, 0x3},     {255, 0, 0, 0xf801}, {0, 255, 0, 0x7c1},
        {0, 0, 255, 0x3f},       {128, 128, 128, 0x8421},
    };
    for (const TexelCase& c : cases) {
        EXPECT_EQ(vorla::bmpTexel(c.r, c.g, c.b), c.texel) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// The writer gets the texel count up front, and finish() follows the last add(). The texel source
// is a plain function pointer, so a lambda passed here cannot capture.
std::string texelText(int count, uint16_t (*texel)(int)) {
    harness::Harness h;
    vorla::TexelArrayText text(h.st().streams.output, static_cast<uint64_t>(count));
    for (int i = 0; i < count; ++i) text.add(texel(i));
    text.finish();
    return h.output();
}

uint16_t ordinal(int i) { return static_cast<uint16_t>(i); }

// The line break follows a tenth texel's comma only if another texel comes: 10 texels close on the
// same line, 11 put 0xa on a second one.
TEST(TexelArrayText, TenTexelsALineCommasBetweenClosingBehindTheLast) {
    const struct {
        int count;
        const char* text;
    } cases[] = {
        {0, "};\n\n"},
        {1, "0x0};\n\n"},
        {10, "0x0,0x1,0x2,0x3,0x4,0x5,0x6,0x7,0x8,0x9};\n\n"},
        {11, "0x0,0x1,0x2,0x3,0x4,0x5,0x6,0x7,0x8,0x9,\n0xa};\n\n"},
        {12, "0x0,0x1,0x2,0x3,0x4,0x5,0x6,0x7,0x8,0x9,\n0xa,0xb};\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(texelText(c.count, ordinal), c.text) << c.count;
}

TEST(TexelArrayText, FullRangeOfValuesInLowerCaseHex) {
    EXPECT_EQ(texelText(3, [](int i) -> uint16_t { return i == 0 ? 0xffff : i == 1 ? 0xabc : 0x10; }),
              "0xffff,0xabc,0x10};\n\n");
}

TEST(TexelArrayText, ThousandTwentyFourTexelsMake102FullLinesAndOneOfFour) {
    const std::string text = texelText(1024, [](int) -> uint16_t { return 0x842; });
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        if (count <= 102) {
            EXPECT_EQ(line, "0x842,0x842,0x842,0x842,0x842,0x842,0x842,0x842,0x842,0x842,") << count;
        } else if (count == 103) {
            EXPECT_EQ(line, "0x842,0x842,0x842,0x842};");
        } else {
            EXPECT_EQ(line, "") << count;  // the empty line after the closing
        }
    }
    EXPECT_EQ(count, 104);
    EXPECT_EQ(text.substr(text.size() - 4), "};\n\n");
}

// The texel array of a written texture: aligner, opening line, its texels
// in order (the bottom row first) and the closing; without a texture the
// array is left open.
TEST(TextureArray, WrittenFromTheTextureValue) {
    vorla::WrittenTexture texture;
    texture.size = vorla::TextureSize{4, 4};
    // The index fills the highest and lowest hex digits, 15 giving 0xf00f, so a texel out of order
    // or cut short shows in the text.
    for (uint16_t i = 0; i < 16; ++i) texture.texels.push_back(static_cast<uint16_t>(0x1000 * i + i));
    const std::string opening =
        "static Gfx Text_lvl_Brick_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\n"
        "unsigned short Text_lvl_Brick[] VORLA_ALIGN8 = {\n";
    harness::Harness h;
    vorla::writeTextureArray(h.st().streams.output, "lvl_", "Brick", true, &texture);
    EXPECT_EQ(h.output(), opening +
                              "0x0,0x1001,0x2002,0x3003,0x4004,0x5005,0x6006,0x7007,0x8008,0x9009,\n"
                              "0xa00a,0xb00b,0xc00c,0xd00d,0xe00e,0xf00f};\n\n");
    harness::Harness open;
    vorla::writeTextureArray(open.st().streams.output, "lvl_", "Brick", true, nullptr);
    EXPECT_EQ(open.output(), opening);
    harness::Harness batched;  // -g: the array alone
    vorla::writeTextureArray(batched.st().streams.output, "lvl_", "Brick", false, nullptr);
    EXPECT_EQ(batched.output(), "unsigned short Text_lvl_Brick[] VORLA_ALIGN8 = {\n");
}

}  // namespace
