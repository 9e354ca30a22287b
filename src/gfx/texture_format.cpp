/*
 * Holds one constant row per texel format and finds it in two ways: formatInfo by the enum's
 * value, textureFormatNamed by a linear scan of the option texts.
 */
#include "gfx/texture_format.h"

#include "common/names.h"

namespace vorla {

namespace {

// Rows must stand in the enum's order, since formatInfo indexes by value. Capacity is 32,768 bits
// over the bits of a texel, halved for the CI formats: 16,384 / 4 = 4,096 for CI4.
const TextureFormatInfo kFormats[kTextureFormatCount] = {
    {TextureFormat::rgba16, "RGBA16", "rgba16", "G_IM_FMT_RGBA", "G_IM_SIZ_16b", 16, 2048, 0},
    {TextureFormat::rgba32, "RGBA32", "rgba32", "G_IM_FMT_RGBA", "G_IM_SIZ_32b", 32, 1024, 0},
    {TextureFormat::ia16, "IA16", "ia16", "G_IM_FMT_IA", "G_IM_SIZ_16b", 16, 2048, 0},
    {TextureFormat::ia8, "IA8", "ia8", "G_IM_FMT_IA", "G_IM_SIZ_8b", 8, 4096, 0},
    {TextureFormat::ia4, "IA4", "ia4", "G_IM_FMT_IA", "G_IM_SIZ_4b", 4, 8192, 0},
    {TextureFormat::i8, "I8", "i8", "G_IM_FMT_I", "G_IM_SIZ_8b", 8, 4096, 0},
    {TextureFormat::i4, "I4", "i4", "G_IM_FMT_I", "G_IM_SIZ_4b", 4, 8192, 0},
    {TextureFormat::ci8, "CI8", "ci8", "G_IM_FMT_CI", "G_IM_SIZ_8b", 8, 2048, 256},
    {TextureFormat::ci4, "CI4", "ci4", "G_IM_FMT_CI", "G_IM_SIZ_4b", 4, 4096, 16},
};

}  // namespace

const TextureFormatInfo& formatInfo(TextureFormat format) {
    const auto i = static_cast<unsigned>(format);
    // A value past the table gets the RGBA16 row, so the reference is always valid.
    return kFormats[i < kTextureFormatCount ? i : 0];
}

[[nodiscard]] bool textureFormatNamed(const char* name, TextureFormat& out) {
    for (const TextureFormatInfo& info : kFormats) {
        if (sameLettersAnyCase(name, info.option)) {
            out = info.format;
            return true;
        }
    }
    return false;
}

}  // namespace vorla
