#include "gfx/written_texture.h"

namespace vorla {

namespace {

uint16_t rgba16(unsigned r, unsigned g, unsigned b, bool opaque) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (opaque ? 1u : 0u));
}

uint16_t grey(unsigned intensity, bool opaque) { return rgba16(intensity, intensity, intensity, opaque); }

}  // namespace

uint16_t rgba16TexelAt(const WrittenTexture& texture, std::size_t i) {
    if (!texture.packed) return i < texture.texels.size() ? texture.texels[i] : 0;
    const std::vector<uint32_t>& e = texture.elements;
    const uint8_t bits = formatInfo(texture.format).bits;
    const std::size_t at = bits == 4 ? i / 2 : i;
    if (at >= e.size()) return 0;
    const uint32_t element = e[at];
    const uint32_t v = bits == 4 ? (element >> (i % 2 == 0 ? 4 : 0)) & 15u : element;
    switch (texture.format) {
    case TextureFormat::rgba16: return static_cast<uint16_t>(v);
    case TextureFormat::rgba32: return rgba16(v >> 24, (v >> 16) & 255, (v >> 8) & 255, (v & 255) >= 128);
    case TextureFormat::ia16: return grey(v >> 8, (v & 255) >= 128);
    case TextureFormat::ia8: return grey((v >> 4) * 17, (v & 15) >= 8);
    case TextureFormat::ia4: {
        const unsigned i3 = v >> 1;
        return grey((i3 << 5) | (i3 << 2) | (i3 >> 1), (v & 1) != 0);
    }
    case TextureFormat::i8: return grey(v, true);
    case TextureFormat::i4: return grey(v * 17, true);
    case TextureFormat::ci8:
    case TextureFormat::ci4: return v < texture.palette.size() ? texture.palette[v] : 0;
    }
    return 0;
}

}  // namespace vorla
