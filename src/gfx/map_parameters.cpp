#include "gfx/map_parameters.h"

#include <cmath>

namespace vorla {

namespace {

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

MapCoord mappedCoordinate(MapCoord uv, const MapParameters& map) {
    // Each step stored in a float: rounded to single precision, whatever the
    // evaluation precision.
    const float uScaled = uv.u * finiteOr(map.uScale, 1.0f);
    const float vScaled = uv.v * finiteOr(map.vScale, 1.0f);
    const float u = uScaled + finiteOr(map.uOffset, 0.0f);
    const float v = vScaled + finiteOr(map.vOffset, 0.0f);
    return MapCoord{u, v};
}

}  // namespace vorla
