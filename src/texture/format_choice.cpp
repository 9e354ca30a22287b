/*
 * Picks a texel format from what a picture's pixels turn out to contain. The scan folds each piece
 * into running traits, so pieces may be cut anywhere. The choice weighs those traits against the
 * picture's size, and holds for the whole picture only once its last pixel is in.
 */
#include "texture/format_choice.h"

#include "texture/texture_size.h"

namespace vorla {

void PictureTraitsScan::add(const uint8_t* rgba, std::size_t count) {
    PictureTraits& t = traits_;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + 4 * i;
        if (p[0] != p[1] || p[1] != p[2]) t.grey = false;
        if (p[3] != 255) {
            // Alpha moves only from opaque towards full, so a later 0 cannot undo a partial value.
            if (p[3] != 0) {
                t.alpha = PictureAlpha::full;
            } else if (t.alpha == PictureAlpha::opaque) {
                t.alpha = PictureAlpha::binary;
            }
        }
        if (t.colours < kCountedColours) {
            const uint16_t texel = rgba16Of(p);
            // Texel 130, for example, is bit 2 of word 2.
            uint64_t& word = seen_[texel >> 6];
            const uint64_t bit = uint64_t{1} << (texel & 63);
            if ((word & bit) == 0) {
                word |= bit;
                ++t.colours;
            }
        }
    }
}

TextureFormat chooseTextureFormat(const PictureTraits& traits, uint32_t width, uint32_t height) {
    const auto fits = [&](TextureFormat f) { return fitsUnhalved(width, height, formatInfo(f).capacity); };
    if (traits.grey) {
        switch (traits.alpha) {
            case PictureAlpha::opaque: return fits(TextureFormat::i8) ? TextureFormat::i8 : TextureFormat::i4;
            case PictureAlpha::binary: return fits(TextureFormat::ia8) ? TextureFormat::ia8 : TextureFormat::ia4;
            case PictureAlpha::full: return fits(TextureFormat::ia16) ? TextureFormat::ia16 : TextureFormat::ia8;
        }
    }
    // Tested before alpha, so a coloured picture with partial alpha but few distinct texels still
    // gets a palette format.
    if (traits.colours <= 16) return TextureFormat::ci4;
    if (traits.colours <= 256) return TextureFormat::ci8;
    if (traits.alpha == PictureAlpha::full) return fits(TextureFormat::rgba32) ? TextureFormat::rgba32 : TextureFormat::rgba16;
    return TextureFormat::rgba16;
}

}  // namespace vorla
