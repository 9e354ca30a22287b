#include "texture/texture_error.h"

namespace vorla {

PictureMoments::PictureMoments(uint32_t width, uint32_t height, TextureSize grid, bool bottomFirst)
    : width_(width), height_(height), grid_(grid), bottomFirst_(bottomFirst), cellColumn_(width) {
    for (uint32_t x = 0; x < width; ++x) cellColumn_[x] = nearestTexel(x, width, grid.width);
    cells_.resize(std::size_t{grid.width} * grid.height);
}

void PictureMoments::addPixels(const uint8_t* rgba, std::size_t count) {
    const uint64_t total = pixels();
    std::size_t p = 0;
    while (p < count && pixelsTaken_ < total) {
        const uint32_t stored = static_cast<uint32_t>(pixelsTaken_ / width_);
        uint32_t x = static_cast<uint32_t>(pixelsTaken_ % width_);
        const uint32_t fromBottom = bottomFirst_ ? stored : height_ - 1 - stored;
        CellMoments* row = cells_.data() + std::size_t{nearestTexel(fromBottom, height_, grid_.height)} * grid_.width;
        for (; x < width_ && p < count; ++x, ++p, ++pixelsTaken_) {
            const uint8_t* px = rgba + 4 * p;
            CellMoments& cell = row[cellColumn_[x]];
            const uint64_t a = px[3];
            ++cell.count;
            cell.alpha += a;
            cell.alphaSquared += a * a;
            for (int c = 0; c < 3; ++c) {
                const uint64_t ac = a * px[c];
                cell.alphaColour[c] += ac;
                cell.alphaColourSquared[c] += ac * px[c];
            }
        }
    }
}

namespace {

uint8_t widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

std::array<uint8_t, 4> rgba16Drawn(uint32_t t) {
    return {widen5((t >> 11) & 31u), widen5((t >> 6) & 31u), widen5((t >> 1) & 31u),
            static_cast<uint8_t>((t & 1u) != 0 ? 255 : 0)};
}

std::array<uint8_t, 4> greyDrawn(uint32_t intensity, uint32_t alpha) {
    const auto i = static_cast<uint8_t>(intensity);
    return {i, i, i, static_cast<uint8_t>(alpha)};
}

// Texel i's value in its format's bits; false past the texels.
bool texelValue(const WrittenTexture& texture, std::size_t i, uint32_t& v) {
    const uint8_t bits = formatInfo(texture.format).bits;
    const std::size_t at = bits == 4 ? i / 2 : i;
    if (at >= texture.elements.size()) return false;
    v = bits == 4 ? (texture.elements[at] >> (i % 2 == 0 ? 4 : 0)) & 15u : texture.elements[at];
    return true;
}

// sum over the pixels of m of weight-scaled (value - t)^2, from its sums
// of value (first) and of value^2 (second) and of the weight (n).
int64_t squaredError(uint64_t sumSquared, uint64_t sum, uint64_t n, uint32_t t) {
    const int64_t tt = t;
    return static_cast<int64_t>(sumSquared) - 2 * tt * static_cast<int64_t>(sum) + tt * tt * static_cast<int64_t>(n);
}

}  // namespace

std::array<uint8_t, 4> drawnTexel(const WrittenTexture& texture, std::size_t i) {
    uint32_t v = 0;
    if (!texelValue(texture, i, v)) return {0, 0, 0, 0};
    switch (texture.format) {
    case TextureFormat::rgba16: return rgba16Drawn(v);
    case TextureFormat::rgba32:
        return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                static_cast<uint8_t>(v)};
    case TextureFormat::ia16: return greyDrawn(v >> 8, v & 255u);
    case TextureFormat::ia8: return greyDrawn((v >> 4) * 17, (v & 15u) * 17);
    case TextureFormat::ia4: {
        const uint32_t i3 = v >> 1;
        return greyDrawn((i3 << 5) | (i3 << 2) | (i3 >> 1), (v & 1u) != 0 ? 255 : 0);
    }
    case TextureFormat::i8: return greyDrawn(v, 255);
    case TextureFormat::i4: return greyDrawn(v * 17, 255);
    case TextureFormat::ci8:
    case TextureFormat::ci4: return v < texture.palette.size() ? rgba16Drawn(texture.palette[v]) : rgba16Drawn(0);
    }
    return {0, 0, 0, 0};
}

uint64_t textureError(const PictureMoments& moments, const WrittenTexture& texture) {
    const TextureSize grid = moments.grid();
    const uint32_t w = texture.size.width, h = texture.size.height;
    if (w == 0 || h == 0 || grid.width % w != 0 || grid.height % h != 0) return UINT64_MAX;
    const uint32_t kx = grid.width / w, ky = grid.height / h;
    const std::vector<CellMoments>& cells = moments.cells();
    uint64_t total = 0;
    for (uint32_t ty = 0; ty < h; ++ty) {
        for (uint32_t tx = 0; tx < w; ++tx) {
            CellMoments m;
            for (uint32_t j = 0; j < ky; ++j) {
                const CellMoments* line = cells.data() + (std::size_t{ty} * ky + j) * grid.width + std::size_t{tx} * kx;
                for (uint32_t i = 0; i < kx; ++i) {
                    const CellMoments& c = line[i];
                    m.count += c.count;
                    m.alpha += c.alpha;
                    m.alphaSquared += c.alphaSquared;
                    for (int k = 0; k < 3; ++k) {
                        m.alphaColour[k] += c.alphaColour[k];
                        m.alphaColourSquared[k] += c.alphaColourSquared[k];
                    }
                }
            }
            if (m.count == 0) continue;
            const std::array<uint8_t, 4> t = drawnTexel(texture, std::size_t{ty} * w + tx);
            int64_t e = 255 * squaredError(m.alphaSquared, m.alpha, m.count, t[3]);
            for (int k = 0; k < 3; ++k) e += squaredError(m.alphaColourSquared[k], m.alphaColour[k], m.alpha, t[k]);
            total += static_cast<uint64_t>(e);
        }
    }
    return total;
}

}  // namespace vorla
