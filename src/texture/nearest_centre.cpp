/*
 * Lays the centres out once as blocks with one vector per axis, then answers each query by keeping
 * a running minimum per lane across the blocks and reducing the eight lanes to one index.
 */
#include "texture/nearest_centre.h"

namespace vorla {

namespace {

constexpr std::size_t kLanes = 8;

}  // namespace

NearestCentre::NearestCentre(const std::vector<PalettePoint>& centres) {
    // Rounds up: nine centres give (9 + 7) / 8 = 2 blocks, and slots 9 to 15 are padding.
    blocks_.resize((centres.size() + kLanes - 1) / kLanes);
    for (std::size_t c = 0; c < blocks_.size() * kLanes; ++c) {
        const PalettePoint& p = centres[c < centres.size() ? c : 0];
        for (std::size_t k = 0; k < 4; ++k) blocks_[c / kLanes].axis[k][c % kLanes] = static_cast<int16_t>(p[k]);
    }
}

std::size_t NearestCentre::operator()(const PalettePoint& p) const {
    const auto splat = [](int32_t v) {
        const auto s = static_cast<int16_t>(v);
        return Lanes{s, s, s, s, s, s, s, s};
    };
    const Lanes r = splat(p[0]), g = splat(p[1]), b = splat(p[2]), a = splat(p[3]);
    // The start value is above the largest possible distance, so block 0 replaces it in every
    // lane.
    Lanes best = splat(INT16_MAX), bestBlock = splat(0);
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
        const Block& block = blocks_[k];
        const Lanes dr = block.axis[0] - r, dg = block.axis[1] - g, db = block.axis[2] - b, da = block.axis[3] - a;
        const Lanes d = dr * dr + dg * dg + db * db + ((da * da) << 2);
        const Lanes closer = d < best;  // all ones where strictly nearer
        best = (d & closer) | (best & ~closer);
        bestBlock = (splat(static_cast<int32_t>(k)) & closer) | (bestBlock & ~closer);
    }
    std::size_t chosen = static_cast<std::size_t>(bestBlock[0]) * kLanes;
    int32_t least = best[0];
    for (std::size_t lane = 1; lane < kLanes; ++lane) {
        const std::size_t c = static_cast<std::size_t>(bestBlock[lane]) * kLanes + lane;
        // Lane order is not centre order: if centre 8 (lane 0) ties with centre 1 (lane 1), the
        // index test is what picks 1.
        if (best[lane] < least || (best[lane] == least && c < chosen)) {
            least = best[lane];
            chosen = c;
        }
    }
    return chosen;
}

}  // namespace vorla
