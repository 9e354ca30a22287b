// Mapping coordinates moved by whole texture periods. A texture that wraps
// draws the same texel at u and at u + 1 (one period: the load's shift
// stretches UV 0..1 over the whole texture), so moving an object's
// coordinates by whole periods changes nothing it draws, while the
// console's S10.5 texture coordinates only reach -16..16 in UV.
#pragma once

#include <cstdint>

#include "common/mesh_types.h"

namespace vorla {

// Whole periods to subtract on each axis.
struct PeriodShift {
    double u = 0.0, v = 0.0;
};

// The shift that centres the range of coords[0 .. count-1] on each axis as
// near zero as whole periods of `period` allow (a range centred halfway
// between two choices keeps the one nearer to no shift). Components that
// are not finite are not part of a range; no shift without finite ones.
PeriodShift centringShift(const MapCoord* coords, uint32_t count, double period);

// Subtracts the shift from every coordinate. Each result is exact when the
// period is a power of two: a whole number of periods taken from a float
// whose magnitude does not grow.
void applyShift(MapCoord* coords, uint32_t count, const PeriodShift& shift);

}  // namespace vorla
