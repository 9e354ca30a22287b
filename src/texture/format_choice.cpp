#include "texture/format_choice.h"

#include <cstring>

#include "texture/texture_size.h"

namespace vorla {

std::size_t firstNotOpaque(const uint8_t* rgba, std::size_t count) {
    // Eight pixels at a time: their alpha bytes all 255 or not.
    constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t words[4];
        std::memcpy(words, rgba + 4 * i, sizeof words);
        if ((words[0] & words[1] & words[2] & words[3] & kAlphas) != kAlphas) break;
    }
    for (; i < count; ++i) {
        if (rgba[4 * i + 3] != 255) return i;
    }
    return count;
}

void PictureTraitsScan::add(const uint8_t* rgba, std::size_t count) {
    PictureTraits& t = traits_;
    for (std::size_t i = 0; i < count; ++i) {
        if (!t.grey && t.colours >= kCountedColours) {
            // Only the alpha can still change what is known.
            addAlphas(rgba + 4 * i, count - i);
            return;
        }
        const uint8_t* p = rgba + 4 * i;
        if (p[0] != p[1] || p[1] != p[2]) t.grey = false;
        if (p[3] != 255) {
            if (p[3] != 0) {
                t.alpha = PictureAlpha::full;
            } else if (t.alpha == PictureAlpha::opaque) {
                t.alpha = PictureAlpha::binary;
            }
        }
        if (t.colours < kCountedColours) {
            const uint16_t texel = rgba16Of(p);
            uint64_t& word = seen_[texel >> 6];
            const uint64_t bit = uint64_t{1} << (texel & 63);
            if ((word & bit) == 0) {
                word |= bit;
                ++t.colours;
            }
        }
    }
}

void PictureTraitsScan::addAlphas(const uint8_t* rgba, std::size_t count) {
    PictureTraits& t = traits_;
    for (std::size_t i = 0; i < count && t.alpha != PictureAlpha::full; ++i) {
        i += firstNotOpaque(rgba + 4 * i, count - i);
        if (i == count) break;
        t.alpha = rgba[4 * i + 3] != 0 ? PictureAlpha::full : PictureAlpha::binary;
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
    if (traits.colours <= 16) return TextureFormat::ci4;
    if (traits.colours <= 256) return TextureFormat::ci8;
    if (traits.alpha == PictureAlpha::full) return fits(TextureFormat::rgba32) ? TextureFormat::rgba32 : TextureFormat::rgba16;
    return TextureFormat::rgba16;
}

}  // namespace vorla
