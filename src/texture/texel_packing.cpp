/*
 * Turns 8-bit RGBA pixels into the array elements of one texel format and classifies the alpha
 * that results. Palette formats go through the quantiser and yield indices plus a palette; the
 * others are converted pixel by pixel. Both paths collect one value per texel, and a last step
 * joins 4-bit values in pairs. Alpha is judged after narrowing to the format's field, not from the
 * source pixels.
 */
#include "texture/texel_packing.h"

#include "texture/format_choice.h"
#include "texture/palette_quantiser.h"

namespace vorla {

namespace {

// The alpha of texels whose alpha field runs from 0 to `top`.
class AlphaSeen {
public:
    explicit AlphaSeen(uint32_t top) : top_(top) {}
    void add(uint32_t alpha) {
        if (alpha == top_) return;
        if (alpha == 0) {
            if (kind_ == TextureAlpha::opaque) kind_ = TextureAlpha::cutOut;
        } else {
            // Final once set: a later 0 changes the kind only while it is still opaque, so the
            // order of texels does not matter.
            kind_ = TextureAlpha::translucent;
        }
    }
    TextureAlpha kind() const { return kind_; }

private:
    uint32_t top_;
    TextureAlpha kind_ = TextureAlpha::opaque;
};

// One texel of a direct (not indexed) format, and its alpha field.
struct Texel {
    uint32_t value;
    uint32_t alpha;
};

Texel directTexel(TextureFormat format, const uint8_t* p) {
    const uint8_t intensity = luma601(p[0], p[1], p[2]);
    switch (format) {
        case TextureFormat::rgba32:
            return {(uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3], p[3]};
        case TextureFormat::ia16: return {(uint32_t{intensity} << 8) | p[3], p[3]};
        // Intensity 0xB7 with alpha 0x5C gives 0xB5, alpha field 5.
        case TextureFormat::ia8: return {(uint32_t{intensity} >> 4 << 4) | (p[3] >> 4), uint32_t{p[3]} >> 4};
        case TextureFormat::ia4: {
            const uint32_t a = p[3] >= 128 ? 1 : 0;
            // Three bits of intensity above one of alpha: intensity 200 with alpha 128 gives (6 <<
            // 1) | 1 = 13.
            return {(uint32_t{intensity} >> 5 << 1) | a, a};
        }
        case TextureFormat::i8: return {intensity, 0};
        case TextureFormat::i4: return {uint32_t{intensity} >> 4, 0};
        default: {
            const uint16_t t = rgba16Of(p);
            return {t, t & 1u};
        }
    }
}

uint32_t alphaTop(TextureFormat format) {
    switch (format) {
        case TextureFormat::rgba32:
        case TextureFormat::ia16: return 255;
        case TextureFormat::ia8: return 15;
        default: return 1;
    }
}

// Texels of `bits` bits into array elements: 4-bit texels two a byte, the
// first in the high nibble; the others one an element.
void putTexels(const std::vector<uint32_t>& texels, uint8_t bits, std::vector<uint32_t>& elements) {
    if (bits != 4) {
        elements = texels;
        return;
    }
    // Rounded up for an odd count: texels 0xA, 0x3, 0xF become 0xA3, 0xF0, the last low nibble
    // staying 0.
    elements.assign((texels.size() + 1) / 2, 0);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        elements[i / 2] |= (texels[i] & 15u) << ((i & 1) == 0 ? 4 : 0);
    }
}

}  // namespace

WrittenTexture packTexture(TextureFormat format, TextureSize size, const uint8_t* rgba) {
    WrittenTexture out;
    out.packed = true;
    out.format = format;
    out.size = size;
    const std::size_t count = std::size_t{size.width} * size.height;
    const TextureFormatInfo& info = formatInfo(format);
    std::vector<uint32_t> texels(count);
    if (paletteFormat(format)) {
        QuantisedPicture q = quantisePicture(rgba, count, info.paletteEntries);
        // Padded with 0 to the format's full entry count; the quantiser must not return more
        // entries than that, as the copy has no check.
        out.palette.assign(info.paletteEntries, 0);
        for (std::size_t k = 0; k < q.palette.size(); ++k) out.palette[k] = q.palette[k];
        AlphaSeen alpha(1);
        for (std::size_t i = 0; i < count; ++i) {
            texels[i] = q.indices[i];
            // Judged per texel, so the padding entries, whose alpha bit is 0, cannot make an
            // opaque picture look cut out.
            alpha.add(out.palette[q.indices[i]] & 1u);
        }
        out.alpha = alpha.kind();
    } else {
        AlphaSeen alpha(alphaTop(format));
        const bool intensityOnly = format == TextureFormat::i8 || format == TextureFormat::i4;
        for (std::size_t i = 0; i < count; ++i) {
            const Texel t = directTexel(format, rgba + 4 * i);
            texels[i] = t.value;
            if (!intensityOnly) alpha.add(t.alpha);
        }
        out.alpha = alpha.kind();
    }
    putTexels(texels, info.bits, out.elements);
    return out;
}

}  // namespace vorla
