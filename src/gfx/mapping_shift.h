// Mapping coordinates moved by whole texture periods. A texture that wraps
// draws the same texel at u and at u + 1 (one period: the load's shift
// stretches UV 0..1 over the whole texture), so moving an object's
// coordinates by whole periods changes nothing it draws, while the
// console's S10.5 texture coordinates only reach -16..16 in UV.
#pragma once

#include <cstdint>

#include "common/mesh_types.h"
#include "gfx/map_parameters.h"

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

// The coordinates an object's texture is drawn from: raw[0 .. count-1] as
// the map places them (mappedCoordinate: its scale, then its offset), then
// moved by whole periods of the map's repeat (mapPeriod) so that their
// range is centred near zero; a map that does not repeat is not moved. The
// move comes last because only the final coordinates say which texels are
// drawn: a period moved before a scale of 0.5 would move the texels half a
// map. Writes out[0 .. count-1]; out may be raw.
void placeMapping(const MapCoord* raw, uint32_t count, const MapParameters& map, MapCoord* out);

}  // namespace vorla
