// The nearest of a palette's centres to a texel, in the quantiser's space:
// red, green and blue 0..31, alpha 0 or 31, at the distance
//     dr^2 + dg^2 + db^2 + 4 da^2
// (an alpha step weighs four times a colour step: a texel keeps its
// transparency before it keeps its shade). Of centres at equal distance the
// first one wins.
//
// Every centre is looked at, eight at a time in 16-bit lanes: with every
// coordinate in 0..31 a difference is at most 31 and a distance at most
// 7 x 31^2 = 6,727, which a 16-bit lane holds, so each lane's distance is
// the exact integer one. Lane k keeps the least distance of centres k,
// k + 8, k + 16, ... and the first centre that has it (a later one replaces
// it only when strictly nearer); the least of the eight lanes' distances,
// then the lowest centre among them, is the first nearest centre. The last
// eight are filled up with copies of centre 0, which can never win: a copy
// is no nearer than centre 0 itself and comes after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorla {

using PalettePoint = std::array<int32_t, 4>;  // red, green, blue, alpha

[[nodiscard]] inline int32_t paletteDistance(const PalettePoint& a, const PalettePoint& b) {
    int32_t d = 0;
    for (std::size_t k = 0; k < 4; ++k) d += (k == 3 ? 4 : 1) * (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

class NearestCentre {
public:
    // At least one centre; every coordinate in 0..31 (a point's too).
    explicit NearestCentre(const std::vector<PalettePoint>& centres);

    [[nodiscard]] std::size_t operator()(const PalettePoint& p) const;

private:
    using Lanes = int16_t __attribute__((vector_size(16)));
    struct Block {
        Lanes axis[4];
    };
    std::vector<Block> blocks_;
};

}  // namespace vorla
