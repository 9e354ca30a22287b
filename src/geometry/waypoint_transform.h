// Waypoint positions that follow the mesh transform: the averaged position
// of a waypoint object scaled by the axis scales and with the Y and Z axes
// swapped as a mesh vertex is, but never centred (centring moves each mesh
// onto its own average, which would put every waypoint at the origin).
#pragma once

#include <cstdint>

#include "state/state.h"

namespace vorla {

// The options that move a mesh vertex.
struct AxisTransform {
    bool scaled = false;  // any of -s, -sx, -sy, -sz given
    float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
    bool swapAxes = false;  // -r
};

AxisTransform axisTransformOf(const ConversionState& st);

// The position after the scale and swap pass of a mesh vertex: each
// component times its axis scale in single precision, then Y and Z
// exchanged with -r. The vertex list moves its vertices with it, and with -g
// a waypoint's average.
Vec3f transformPosition(const Vec3f& average, const AxisTransform& transform);

// The three arguments of a waypoint call, in the call's order: the
// position's x, z and y, each truncated toward zero and saturated to 32
// bits (NaN is 0).
struct WaypointArguments {
    int32_t first, second, third;
};
WaypointArguments waypointArguments(const Vec3f& position);

}  // namespace vorla
