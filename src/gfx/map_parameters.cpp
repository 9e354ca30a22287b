/*
 * Swaps each scale or offset that is not finite for its neutral value before a coordinate is
 * placed, so one bad field leaves the other three in force.
 */
#include "gfx/map_parameters.h"

#include <cmath>

namespace vorla {

namespace {

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

MapPlacement mapPlacement(const MapParameters& map) {
    return MapPlacement{finiteOr(map.uScale, 1.0f), finiteOr(map.vScale, 1.0f), finiteOr(map.uOffset, 0.0f),
                        finiteOr(map.vOffset, 0.0f)};
}

MapCoord mappedCoordinate(MapCoord uv, const MapParameters& map) { return placedCoordinate(uv, mapPlacement(map)); }

}  // namespace vorla
