/*
 * Gathers a picture's moments as its pixels stream in, then works out from them how far a texture
 * lies from the picture, or how low that distance could go. Pixels are cut into pieces at row
 * ends, summed by picture column, and folded into the grid cells; reading the cells folds first,
 * so a caller has nothing to flush. The three error functions share one walk that merges the cells
 * under each texel, and differ in the term they add for it. That walk needs sides that divide the
 * grid, so each function checks this first.
 */
#include "texture/texture_error.h"

#include <algorithm>

#include "texture/format_choice.h"

namespace vorla {

// The pending row starts at grid.height, a row no pixel maps to, so the first piece takes the fold
// branch with nothing to add and sets the real row there.
PictureMoments::PictureMoments(uint32_t width, uint32_t height, TextureSize grid, bool bottomFirst)
    : width_(width),
      height_(height),
      grid_(grid),
      bottomFirst_(bottomFirst),
      cellColumn_(width),
      pendingRow_(grid.height),
      opaqueSums_(std::size_t{width} * 4),
      opaqueSquares_(std::size_t{width} * 4) {
    // The map is the same for every row, so it is worked out once. A width of 5 on a grid of 4
    // gives columns 0, 1, 2, 2, 3: it never falls from left to right, which fold() relies on.
    for (uint32_t x = 0; x < width; ++x) cellColumn_[x] = nearestTexel(x, width, grid.width);
    cells_.resize(std::size_t{grid.width} * grid.height);
}

void PictureMoments::addPixels(const uint8_t* rgba, std::size_t count, bool opaque) {
    const uint64_t total = pixels();
    std::size_t p = 0;
    // A side of 0 makes the total 0, so the loop is not entered and the divisions by width_ never
    // see a zero.
    while (p < count && pixelsTaken_ < total) {
        const uint32_t stored = static_cast<uint32_t>(pixelsTaken_ / width_);
        const uint32_t x = static_cast<uint32_t>(pixelsTaken_ % width_);
        const uint32_t fromBottom = bottomFirst_ ? stored : height_ - 1 - stored;
        // A piece stops at the row's end. With a width of 5, 3 pixels taken and 4 given, the
        // pieces are 2 pixels of this row and 2 of the next.
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(width_ - x, count - p));
        addRowPiece(rgba + 4 * p, x, n, nearestTexel(fromBottom, height_, grid_.height), opaque);
        p += n;
        pixelsTaken_ += n;
    }
}

void PictureMoments::addRowPiece(const uint8_t* rgba, uint32_t x, uint32_t n, uint32_t cellRow, bool known) {
    // One pixel that is not opaque sends the whole piece to the other sums. The moments come out
    // the same, since a c is 255 c for its opaque pixels there too.
    const bool opaque = known || firstNotOpaque(rgba, n) == n;
    // The check comes before the piece is added, so no lane passes its limit. The sums carry no
    // cell row of their own, so a change of row must fold them first.
    if (cellRow != pendingRow_ || (opaque ? opaquePieces_ == 65536 : otherPieces_ == 256)) {
        fold();
        pendingRow_ = cellRow;
    }
    // Equal ends mean an empty range. Taking the minimum with its 0 would stretch a first piece at
    // columns 8 to 11 into the range 0 to 12.
    pendingFirst_ = pendingFirst_ == pendingEnd_ ? x : std::min(pendingFirst_, x);
    pendingEnd_ = std::max(pendingEnd_, x + n);
    const std::size_t lanes = std::size_t{n} * 4;
    if (opaque) {
        ++opaquePieces_;
        uint32_t* sums = opaqueSums_.data() + std::size_t{x} * 4;
        uint32_t* squares = opaqueSquares_.data() + std::size_t{x} * 4;
        for (std::size_t i = 0; i < lanes; ++i) {
            const uint32_t v = rgba[i];
            sums[i] += v;
            squares[i] += v * v;
        }
        return;
    }
    ++otherPieces_;
    // A picture that is opaque throughout never allocates these lanes; fold() takes an empty
    // otherCount_ as the sign of that.
    if (otherCount_.empty()) {
        otherAlpha_.assign(width_, 0);
        otherCount_.assign(width_, 0);
        otherSums_.assign(std::size_t{width_} * 4, 0);
        otherSquares_.assign(std::size_t{width_} * 4, 0);
    }
    uint32_t* alpha = otherAlpha_.data() + x;
    uint32_t* count = otherCount_.data() + x;
    uint32_t* sums = otherSums_.data() + std::size_t{x} * 4;
    uint32_t* squares = otherSquares_.data() + std::size_t{x} * 4;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* px = rgba + 4 * i;
        const uint32_t a = px[3];
        alpha[i] += a;
        ++count[i];
        // A pixel of alpha 128 and red 200 adds 25,600 to its red sum and 5,120,000 to its red
        // square.
        for (std::size_t c = 0; c < 4; ++c) {
            const uint32_t ac = a * px[c];
            sums[4 * i + c] += ac;
            squares[4 * i + c] += ac * px[c];
        }
    }
}

// Const so that cells() can call it: it changes mutable members only. A second call in a row adds
// nothing, because the first one leaves the range empty.
void PictureMoments::fold() const {
    if (pendingFirst_ < pendingEnd_ && pendingRow_ < grid_.height) {
        CellMoments* row = cells_.data() + std::size_t{pendingRow_} * grid_.width;
        const bool others = !otherCount_.empty();
        // The columns of one cell at a time: their lanes summed in 64 bits,
        // then added to the cell once.
        for (uint32_t x = pendingFirst_; x < pendingEnd_;) {
            const uint32_t column = cellColumn_[x];
            uint32_t end = x + 1;
            while (end < pendingEnd_ && cellColumn_[end] == column) ++end;
            uint64_t sums[4] = {0, 0, 0, 0}, squares[4] = {0, 0, 0, 0};
            for (std::size_t i = std::size_t{x} * 4; i < std::size_t{end} * 4; i += 4) {
                for (std::size_t c = 0; c < 4; ++c) {
                    sums[c] += opaqueSums_[i + c];
                    squares[c] += opaqueSquares_[i + c];
                }
            }
            CellMoments& cell = row[column];
            // Opaque pixels: alpha 255 each, so a c = 255 c.
            cell.count += sums[3] / 255;
            // The division above is exact, as only pixels of alpha 255 reach these lanes: three of
            // them sum to 765 and count as 3.
            cell.alpha += sums[3];
            cell.alphaSquared += squares[3];
            for (std::size_t c = 0; c < 3; ++c) {
                cell.alphaColour[c] += 255 * sums[c];
                cell.alphaColourSquared[c] += 255 * squares[c];
            }
            if (others) {
                uint64_t alpha = 0, count = 0, aSums[4] = {0, 0, 0, 0}, aSquares[4] = {0, 0, 0, 0};
                for (uint32_t k = x; k < end; ++k) {
                    alpha += otherAlpha_[k];
                    count += otherCount_[k];
                    for (std::size_t c = 0; c < 4; ++c) {
                        aSums[c] += otherSums_[std::size_t{k} * 4 + c];
                        aSquares[c] += otherSquares_[std::size_t{k} * 4 + c];
                    }
                }
                cell.count += count;
                cell.alpha += alpha;
                cell.alphaSquared += aSums[3];
                for (std::size_t c = 0; c < 3; ++c) {
                    cell.alphaColour[c] += aSums[c];
                    cell.alphaColourSquared[c] += aSquares[c];
                }
            }
            x = end;
        }
        // Clearing the pending range is enough, since every piece since the last fold lies inside
        // it and the columns outside are still 0.
        const auto clear = [this](std::vector<uint32_t>& v, std::size_t perColumn) {
            if (v.empty()) return;
            std::fill(v.begin() + static_cast<std::ptrdiff_t>(pendingFirst_ * perColumn),
                      v.begin() + static_cast<std::ptrdiff_t>(pendingEnd_ * perColumn), 0u);
        };
        clear(opaqueSums_, 4);
        clear(opaqueSquares_, 4);
        clear(otherAlpha_, 1);
        clear(otherCount_, 1);
        clear(otherSums_, 4);
        clear(otherSquares_, 4);
    }
    // pendingRow_ keeps its value, so after a read of the cells in mid-row, further pieces of that
    // row simply start new sums.
    pendingFirst_ = pendingEnd_ = 0;
    opaquePieces_ = otherPieces_ = 0;
}

namespace {

// 16 becomes 132 and 31 becomes 255, so the full range is reached.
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
    // Of two 4-bit texels in one element, the even one is in the high half: 0xA7 holds 10, then 7.
    v = bits == 4 ? (texture.elements[at] >> (i % 2 == 0 ? 4 : 0)) & 15u : texture.elements[at];
    return true;
}

// sum over the pixels of m of weight-scaled (value - t)^2, from its sums
// of value (first) and of value^2 (second) and of the weight (n).
int64_t squaredError(uint64_t sumSquared, uint64_t sum, uint64_t n, uint32_t t) {
    // Signed, because the partial result can fall below 0. Values 10 and 20 of weight 1 against t
    // = 15 give 500 - 900 + 450 = 50, which is 25 + 25.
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
        // An intensity of 5 (binary 101) becomes 160 + 20 + 2 = 182.
        const uint32_t i3 = v >> 1;
        return greyDrawn((i3 << 5) | (i3 << 2) | (i3 >> 1), (v & 1u) != 0 ? 255 : 0);
    }
    case TextureFormat::i8: return greyDrawn(v, 255);
    case TextureFormat::i4: return greyDrawn(v * 17, 255);
    // An index past the palette draws as colour 0, which is black with alpha 0.
    case TextureFormat::ci8:
    case TextureFormat::ci4: return v < texture.palette.size() ? rgba16Drawn(texture.palette[v]) : rgba16Drawn(0);
    }
    return {0, 0, 0, 0};
}

namespace {

// Calls visit(i, m) with the merged moments of texel i of a w x h texture
// whose sides divide the grid, for each texel that draws a pixel.
template <typename Visit>
void forEachTexel(const PictureMoments& moments, uint32_t w, uint32_t h, Visit visit) {
    const TextureSize grid = moments.grid();
    // A 16 x 16 texture on a 64 x 32 grid has kx = 4 and ky = 2, so each texel merges 8 cells.
    const uint32_t kx = grid.width / w, ky = grid.height / h;
    const std::vector<CellMoments>& cells = moments.cells();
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
            // A grid finer than the picture leaves some cells without pixels; a texel over such
            // cells alone adds no error.
            if (m.count != 0) visit(std::size_t{ty} * w + tx, m);
        }
    }
}

bool dividesGrid(const PictureMoments& moments, TextureSize size) {
    const TextureSize grid = moments.grid();
    // The tests for 0 come first because the remainders would otherwise divide by zero.
    return size.width != 0 && size.height != 0 && grid.width % size.width == 0 && grid.height % size.height == 0;
}

// floor(min over t of sum w (v - t)^2) = floor((sum w v^2 x sum w - (sum w v)^2) / sum w).
uint64_t leastSquaredError(uint64_t sumSquared, uint64_t sum, uint64_t weight) {
    // Colour terms are weighted by alpha, so a texel whose pixels all have alpha 0 gets here with
    // weight 0.
    if (weight == 0) return 0;
    using Wide = unsigned __int128;
    // The products need 128 bits: 100,000 opaque pixels of value 255 in one texel already take the
    // first one past 2^64.
    const Wide spread = Wide{sumSquared} * weight - Wide{sum} * sum;
    // Rounding down keeps this a lower bound. Values 10 and 21 of weight 1 give 121 / 2 = 60,
    // while the best whole t reaches 61.
    return static_cast<uint64_t>(spread / weight);
}

}  // namespace

uint64_t textureError(const PictureMoments& moments, const WrittenTexture& texture) {
    // The largest value makes a size that cannot be measured compare as the worst, whereas the
    // bounds below return 0, which excludes nothing.
    if (!dividesGrid(moments, texture.size)) return UINT64_MAX;
    uint64_t total = 0;
    forEachTexel(moments, texture.size.width, texture.size.height, [&](std::size_t i, const CellMoments& m) {
        const std::array<uint8_t, 4> t = drawnTexel(texture, i);
        // Alpha is weighted by the pixel count and colour by the alpha sum, so a pixel of alpha 0
        // drawn with alpha 0 adds nothing, whatever its colour.
        int64_t e = 255 * squaredError(m.alphaSquared, m.alpha, m.count, t[3]);
        for (int k = 0; k < 3; ++k) e += squaredError(m.alphaColourSquared[k], m.alphaColour[k], m.alpha, t[k]);
        total += static_cast<uint64_t>(e);
    });
    return total;
}

uint64_t leastTextureError(const PictureMoments& moments, TextureSize size) {
    if (!dividesGrid(moments, size)) return 0;
    uint64_t total = 0;
    forEachTexel(moments, size.width, size.height, [&](std::size_t, const CellMoments& m) {
        total += 255 * leastSquaredError(m.alphaSquared, m.alpha, m.count);
        for (int k = 0; k < 3; ++k) total += leastSquaredError(m.alphaColourSquared[k], m.alphaColour[k], m.alpha);
    });
    return total;
}

uint64_t leastRgba16Error(const PictureMoments& moments, TextureSize size) {
    if (!dividesGrid(moments, size)) return 0;
    // below[v]: the highest five-bit value whose widened value is at most v.
    static const std::array<uint8_t, 256> below = [] {
        std::array<uint8_t, 256> table{};
        for (uint32_t v5 = 0; v5 < 32; ++v5) {
            // Each higher value overwrites the tail left by the one before. 16 widens to 132 and
            // 17 to 140, so entries 132 to 139 end as 16.
            for (uint32_t v = widen5(v5); v < 256; ++v) table[v] = static_cast<uint8_t>(v5);
        }
        return table;
    }();
    // The least of E over the drawn values, from the sums of w v^2, of w v
    // and of w (w > 0).
    const auto leastOfColour = [](uint64_t sumSquared, uint64_t sum, uint64_t weight) {
        const uint32_t v5 = below[sum / weight];  // the mean rounded down is 0..255
        const int64_t at = squaredError(sumSquared, sum, weight, widen5(v5));
        // A mean of 138 is tried at 132 and 140, and for a single pixel of weight 1 the errors 36
        // and 4 pick 140. 31 has no next value, and already draws 255.
        return v5 == 31 ? at : std::min(at, squaredError(sumSquared, sum, weight, widen5(v5 + 1)));
    };
    uint64_t total = 0;
    forEachTexel(moments, size.width, size.height, [&](std::size_t, const CellMoments& m) {
        // count > 0: the alpha term at 0 or 255.
        total += 255 * static_cast<uint64_t>(std::min(squaredError(m.alphaSquared, m.alpha, m.count, 0),
                                                      squaredError(m.alphaSquared, m.alpha, m.count, 255)));
        // This leaves only the current texel, with its alpha term already added, and keeps the
        // mean in leastOfColour from dividing by zero.
        if (m.alpha == 0) return;  // no colour weighs
        for (int k = 0; k < 3; ++k) {
            total += static_cast<uint64_t>(leastOfColour(m.alphaColourSquared[k], m.alphaColour[k], m.alpha));
        }
    });
    return total;
}

}  // namespace vorla
