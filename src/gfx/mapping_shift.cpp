#include "gfx/mapping_shift.h"

#include <cmath>

namespace vorla {

namespace {

// Whole periods nearest to `centre`, halves towards zero.
double nearestPeriods(double centre, double period) {
    const double periods = centre / period;
    double whole = std::round(periods);
    // std::round takes halves away from zero, so an exact half is cut back: a range of 5..6 with
    // period 1 has its centre at 5.5, which rounds to 6 and becomes 5, leaving 0..1.
    if (std::fabs(whole - periods) == 0.5) whole = std::trunc(periods);
    return whole * period;
}

}  // namespace

PeriodShift centringShift(const MapCoord* coords, uint32_t count, double period) {
    PeriodShift shift;
    if (!(period > 0.0) || !std::isfinite(period)) return shift;
    double lowU = INFINITY, highU = -INFINITY, lowV = INFINITY, highV = -INFINITY;
    for (uint32_t i = 0; i < count; ++i) {
        const double u = coords[i].u, v = coords[i].v;
        // Finite values only: the comparisons are fmin's and fmax's (which
        // keep the second of equal values), without a call each.
        if (std::isfinite(u)) {
            lowU = lowU < u ? lowU : u;
            highU = highU > u ? highU : u;
        }
        if (std::isfinite(v)) {
            lowV = lowV < v ? lowV : v;
            highV = highV > v ? highV : v;
        }
    }
    // Halved before the sum: the ends of a float range never overflow a double.
    if (lowU <= highU) shift.u = nearestPeriods(lowU / 2 + highU / 2, period);
    if (lowV <= highV) shift.v = nearestPeriods(lowV / 2 + highV / 2, period);
    return shift;
}

void applyShift(MapCoord* coords, uint32_t count, const PeriodShift& shift) {
    if (shift.u == 0.0 && shift.v == 0.0) return;
    for (uint32_t i = 0; i < count; ++i) {
        coords[i].u = static_cast<float>(static_cast<double>(coords[i].u) - shift.u);
        coords[i].v = static_cast<float>(static_cast<double>(coords[i].v) - shift.v);
    }
}

void placeMapping(const MapCoord* raw, uint32_t count, const MapParameters& map, MapCoord* out) {
    const MapPlacement placement = mapPlacement(map);
    for (uint32_t i = 0; i < count; ++i) out[i] = placedCoordinate(raw[i], placement);
    const double period = mapPeriod(map.tiling);
    if (period > 0.0) applyShift(out, count, centringShift(out, count, period));
}

}  // namespace vorla
