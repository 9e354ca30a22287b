/*
 * Reads single texels back out of a texture, as a 16-bit colour or as an 8-bit alpha. Both readers
 * take unpacked textures straight from `texels`; for packed ones packedTexel first extracts the
 * raw bits, and a switch on the format then converts them.
 */
#include "gfx/written_texture.h"

namespace vorla {

namespace {

// Each component must be 0..255, since a larger one would spill into the neighbouring field. An
// opaque 255, 128, 0 gives 31, 16, 0 and the alpha bit: 0xFC01.
uint16_t rgba16(unsigned r, unsigned g, unsigned b, bool opaque) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (opaque ? 1u : 0u));
}

uint16_t grey(unsigned intensity, bool opaque) { return rgba16(intensity, intensity, intensity, opaque); }

// Texel i's value in its format's bits (4-bit texels two an element, the
// left one high); false past the texels.
[[nodiscard]] bool packedTexel(const WrittenTexture& texture, std::size_t i, uint32_t& v) {
    const std::vector<uint32_t>& e = texture.elements;
    const uint8_t bits = formatInfo(texture.format).bits;
    // With 4-bit texels, texel 5 is in element 2 and, being odd, takes the low nibble.
    const std::size_t at = bits == 4 ? i / 2 : i;
    if (at >= e.size()) return false;
    const uint32_t element = e[at];
    v = bits == 4 ? (element >> (i % 2 == 0 ? 4 : 0)) & 15u : element;
    return true;
}

}  // namespace

uint16_t rgba16TexelAt(const WrittenTexture& texture, std::size_t i) {
    if (!texture.packed) return i < texture.texels.size() ? texture.texels[i] : 0;
    uint32_t v = 0;
    if (!packedTexel(texture, i, v)) return 0;
    switch (texture.format) {
    case TextureFormat::rgba16: return static_cast<uint16_t>(v);
    case TextureFormat::rgba32: return rgba16(v >> 24, (v >> 16) & 255, (v >> 8) & 255, (v & 255) >= 128);
    case TextureFormat::ia16: return grey(v >> 8, (v & 255) >= 128);
    // Times 17 repeats the nibble: 10 becomes 170 (0xAA) and 15 becomes 255. Alpha is cut at 8
    // because 8 x 17 = 136 is the first value to reach 128.
    case TextureFormat::ia8: return grey((v >> 4) * 17, (v & 15) >= 8);
    case TextureFormat::ia4: {
        const unsigned i3 = v >> 1;
        // The three bits are repeated to fill eight: 5 becomes 160 | 20 | 2 = 182, and 7 becomes
        // 255.
        return grey((i3 << 5) | (i3 << 2) | (i3 >> 1), (v & 1) != 0);
    }
    case TextureFormat::i8: return grey(v, true);
    case TextureFormat::i4: return grey(v * 17, true);
    case TextureFormat::ci8:
    // An index past the palette reads as 0, transparent black.
    case TextureFormat::ci4: return v < texture.palette.size() ? texture.palette[v] : 0;
    }
    return 0;
}

uint8_t texelAlphaAt(const WrittenTexture& texture, std::size_t i) {
    if (!texture.packed) return i < texture.texels.size() && (texture.texels[i] & 1u) != 0 ? 255 : 0;
    uint32_t v = 0;
    if (!packedTexel(texture, i, v)) return 0;
    switch (texture.format) {
    case TextureFormat::rgba16: return (v & 1u) != 0 ? 255 : 0;
    case TextureFormat::rgba32: return static_cast<uint8_t>(v & 255);
    case TextureFormat::ia16: return static_cast<uint8_t>(v & 255);
    case TextureFormat::ia8: return static_cast<uint8_t>((v & 15) * 17);
    case TextureFormat::ia4: return (v & 1u) != 0 ? 255 : 0;
    case TextureFormat::i8: return static_cast<uint8_t>(v & 255);
    case TextureFormat::i4: return static_cast<uint8_t>(v * 17);
    case TextureFormat::ci8:
    case TextureFormat::ci4: return v < texture.palette.size() && (texture.palette[v] & 1u) != 0 ? 255 : 0;
    }
    return 0;
}

}  // namespace vorla
