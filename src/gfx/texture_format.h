// The texel formats of the console's texture unit and what each takes of
// the 4,096-byte texture memory.
//
// Bit layouts of one texel (most significant bit first):
//   RGBA16  red 5, green 5, blue 5, alpha 1
//   RGBA32  red 8, green 8, blue 8, alpha 8
//   IA16    intensity 8, alpha 8
//   IA8     intensity 4, alpha 4
//   IA4     intensity 3, alpha 1
//   I8      intensity 8 (the unit reads it as alpha too)
//   I4      intensity 4 (the same)
//   CI8     an 8-bit index into a 256-entry RGBA16 palette
//   CI4     a 4-bit index into a 16-entry RGBA16 palette
// Texels of 4 bits lie two to a byte, the left texel in the high nibble.
// A colour-indexed texture keeps its texels in the lower 2,048 bytes and
// its palette in the upper 2,048; a 32-bit texture is split into two
// 16-bit halves, one in each half, so it too has 2,048 bytes of room for
// each of its halves.
#pragma once

#include <cstdint>

namespace vorla {

enum class TextureFormat : uint8_t { rgba16, rgba32, ia16, ia8, ia4, i8, i4, ci8, ci4 };
constexpr int kTextureFormatCount = 9;

struct TextureFormatInfo {
    TextureFormat format;
    const char* name;         // "CI4", as the trace prints it
    const char* option;       // "ci4", as -f: names it (letters in any case)
    const char* imageFormat;  // "G_IM_FMT_CI"
    const char* imageSize;    // "G_IM_SIZ_4b"
    uint8_t bits;             // per texel
    uint32_t capacity;        // texels the texture memory holds
    uint16_t paletteEntries;  // 0, or 16 / 256 for the colour-indexed formats
};

[[nodiscard]] const TextureFormatInfo& formatInfo(TextureFormat format);

// The narrowest block a load takes in the format: a block load steps
// through the texture memory by rows of whole 64-bit words, so a row holds
// at least 8 bytes (16 texels of 4 bits, 8 of 8 bits), and no side is below
// 4.
[[nodiscard]] inline uint32_t minimumWidth(TextureFormat format) {
    const uint32_t texels = 64u / formatInfo(format).bits;
    return texels > 4 ? texels : 4;
}

// The format -f: names, letters in any case; false for any other name. "auto"
// is not a format (the option's own parser takes it).
[[nodiscard]] bool textureFormatNamed(const char* name, TextureFormat& out);

// Bits of one element of the format's C array: 8 (two 4-bit texels a byte,
// or one 8-bit texel), 16 or 32.
[[nodiscard]] inline uint8_t elementBits(TextureFormat format) {
    const uint8_t bits = formatInfo(format).bits;
    return bits == 4 ? 8 : bits;
}

// True for the formats whose texels carry intensity, not colour: IA and I.
[[nodiscard]] inline bool intensityFormat(TextureFormat f) {
    return f == TextureFormat::ia16 || f == TextureFormat::ia8 || f == TextureFormat::ia4 ||
           f == TextureFormat::i8 || f == TextureFormat::i4;
}
[[nodiscard]] inline bool paletteFormat(TextureFormat f) {
    return f == TextureFormat::ci8 || f == TextureFormat::ci4;
}

// What the alpha of a written texture asks of the render mode: none
// (opaque), a cut-out edge (only fully transparent or fully opaque texels)
// or blending (other alpha values).
enum class TextureAlpha : uint8_t { opaque, cutOut, translucent };

}  // namespace vorla
