// How far a written texture, drawn as the console draws it, lies from the
// picture it was made from, at the picture's own size.
//
// Each pixel of the picture (W x H) is drawn by one texel of a w x h
// texture, the nearest one to its centre: column (2x + 1) w / (2W), row
// (2y + 1) h / (2H) with y counted from the bottom row, both rounded down.
// Its error is
//     a (dr^2 + dg^2 + db^2) + 255 da^2
// where a is the pixel's alpha and dr, dg, db, da the differences between
// the pixel and the drawn texel (each 0..255): colour counts as much as the
// pixel is opaque, alpha always. A texture's error is the sum over every
// pixel; its mean, sum / (4 x 255 x W x H), is in squared 8-bit levels.
//
// The sum is taken without visiting the pixels again: the pixels that share
// a texel of a power-of-two width w also share one of every width w / 2^k
// (the nearest column of w / 2 is the nearest of w halved), so the moments
// of the pixels of each cell of the finest grid (count, sum of a, of a^2,
// of a c and of a c^2 for each colour c) are gathered once as the picture
// streams by, and a texel's error is worked out from the moments of the
// cells it covers: sum a (c - t)^2 = sum a c^2 - 2 t sum a c + t^2 sum a.
// Everything is integer arithmetic.
//
// The rows of one cell row are first summed per picture column, in 32-bit
// lanes laid out as the pixels are (one loop over a row's bytes), and the
// column sums go into the cells when the cell row changes or the cells are
// read: an opaque pixel adds c and c^2 for each of its four bytes (its
// alpha's lane then holds 255 and 255^2 a pixel, which give its count and
// alpha moments), any other pixel a, a c and a c^2 (its alpha's lane: a^2
// and a^3, the latter unused) and 1 to its count. A lane is folded before
// it can wrap: an opaque lane after at most 65,536 pieces of rows (each adds
// at most 255^2 to a column's lane, and 65,536 x 255^2 < 2^32), another
// after at most 256 (255^3 x 256 < 2^32).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/texture_load.h"
#include "gfx/written_texture.h"

namespace vorla {

// The moments of the pixels of one cell.
struct CellMoments {
    uint64_t count = 0;
    uint64_t alpha = 0;
    uint64_t alphaSquared = 0;
    uint64_t alphaColour[3] = {0, 0, 0};
    uint64_t alphaColourSquared[3] = {0, 0, 0};
};

// The nearest texel of a side of `texels` to pixel `pixel` of a side of
// `pixels` (both above 0).
[[nodiscard]] inline uint32_t nearestTexel(uint32_t pixel, uint32_t pixels, uint32_t texels) {
    return static_cast<uint32_t>((2 * uint64_t{pixel} + 1) * texels / (2 * uint64_t{pixels}));
}

// The moments of a picture over a grid of power-of-two sides, gathered from
// 8-bit RGBA pixels in the order the rows are stored, in pieces of any
// length. The cells are kept row after row from the bottom one, the order
// of a written texture.
class PictureMoments {
public:
    // width, height: the picture's; grid: the finest texture size asked
    // about (sides powers of two); bottomFirst: the first row given is the
    // picture's bottom one.
    PictureMoments(uint32_t width, uint32_t height, TextureSize grid, bool bottomFirst);

    // Pixels past the picture's last row are ignored. `opaque`: the caller
    // knows every alpha is 255, which spares looking.
    void addPixels(const uint8_t* rgba, std::size_t count, bool opaque = false);

    [[nodiscard]] TextureSize grid() const { return grid_; }
    [[nodiscard]] uint64_t pixels() const { return uint64_t{width_} * height_; }
    // Every pixel given so far is in them.
    [[nodiscard]] const std::vector<CellMoments>& cells() const {
        fold();
        return cells_;
    }

private:
    // Pixels x .. x + n - 1 of one row, all in cell row `cellRow`.
    void addRowPiece(const uint8_t* rgba, uint32_t x, uint32_t n, uint32_t cellRow, bool opaque);
    // The column sums into the cells, and the sums cleared.
    void fold() const;

    uint32_t width_, height_;
    TextureSize grid_;
    bool bottomFirst_;
    std::vector<uint32_t> cellColumn_;  // of each pixel column
    mutable std::vector<CellMoments> cells_;
    uint64_t pixelsTaken_ = 0;

    // The column sums not yet in the cells: of the cell row `pendingRow`
    // (none when it is past the grid), columns [pendingFirst, pendingEnd).
    mutable uint32_t pendingRow_;
    mutable uint32_t pendingFirst_ = 0, pendingEnd_ = 0;
    mutable uint32_t opaquePieces_ = 0, otherPieces_ = 0;  // pieces of rows summed since the last fold
    mutable std::vector<uint32_t> opaqueSums_, opaqueSquares_;  // 4 lanes a column: c, c^2
    // The other pixels' sums, made at the first such piece: a, and the
    // count, one a column; a c and a c^2, 4 lanes a column.
    mutable std::vector<uint32_t> otherAlpha_, otherCount_, otherSums_, otherSquares_;
};

// Texel i of a packed texture (row after row from the bottom one) as the
// console draws it, 8-bit RGBA at the format's precision: 5-bit colour
// widened by repeating its top bits, 4-bit intensity and alpha times 17,
// IA4's 3-bit intensity repeated, a one-bit alpha 0 or 255, a palette
// entry as its RGBA16 colour, and the I formats opaque (their combiner
// takes the shade's alpha). 0 past the texels.
[[nodiscard]] std::array<uint8_t, 4> drawnTexel(const WrittenTexture& texture, std::size_t i);

// The sum of the errors of every pixel of the picture against `texture`,
// whose sides divide the moments' grid. 0 for a picture of no pixels.
[[nodiscard]] uint64_t textureError(const PictureMoments& moments, const WrittenTexture& texture);

// A bound no texture of that size can go below: the sum, over its texels,
// of the least error any texel values could give the pixels it draws (each
// component the mean of its pixels, rounded down). 0 for a size that does
// not divide the grid.
[[nodiscard]] uint64_t leastTextureError(const PictureMoments& moments, TextureSize size);

// A bound no texture of that size drawn in RGBA16 colours can go below
// (RGBA16 itself and the palette formats, whose entries are RGBA16 texels):
// the sum, over its texels, of the least error any RGBA16 colour could give
// the pixels it draws. A texel's error is a sum of one term a component,
// each depending on that component's drawn value alone (255 E_alpha(t) +
// E_r(t) + E_g(t) + E_b(t), E(t) = sum w (v - t)^2), so the least error of
// the texel is the sum of each term's least over the values RGBA16 draws:
// 0 or 255 for alpha, the 32 five-bit values widened for a colour. E is a
// parabola in t with its lowest point at the mean m = sum w v / sum w, so of
// the values drawn the least E is at the highest one at or below m or the
// lowest one above it, and as no integer lies in (floor m, m], those are
// the highest at or below floor m and the next one up. Any texture of that
// size drawn so has, texel by texel, at least this error, and reaches it
// exactly when each texel draws the best value of every component (a
// palette that holds every texel's best colour). 0 for a size that does not
// divide the grid.
[[nodiscard]] uint64_t leastRgba16Error(const PictureMoments& moments, TextureSize size);

// The mean error of a sum over a picture of `pixels` pixels, in squared
// 8-bit levels (the figure the README and the tools show).
[[nodiscard]] inline double meanTextureError(uint64_t sum, uint64_t pixels) {
    return pixels == 0 ? 0.0 : static_cast<double>(sum) / (4.0 * 255.0 * static_cast<double>(pixels));
}

}  // namespace vorla
