/*
 * Takes the axis options out of the conversion state and applies them to single positions, for
 * mesh vertices and waypoints alike.
 */
#include "geometry/waypoint_transform.h"

#include "common/numeric.h"

namespace vorla {

AxisTransform axisTransformOf(const ConversionState& st) {
    AxisTransform t;
    t.scaled = (st.options.flags & kOptionScaleAny) != 0;
    t.scaleX = st.options.scaleX;
    t.scaleY = st.options.scaleY;
    t.scaleZ = st.options.scaleZ;
    t.swapAxes = st.options.swapAxes;
    return t;
}

Vec3f transformPosition(const Vec3f& average, const AxisTransform& transform) {
    if (!transform.scaled && !transform.swapAxes) return average;
    const float px = average.x * transform.scaleX;
    const float py = average.y * transform.scaleY;
    const float pz = average.z * transform.scaleZ;
    // Each component is scaled by its own axis before the exchange: (10, 20, 30) with scales 1, 2,
    // 3 becomes (10, 90, 40) when swapped.
    return transform.swapAxes ? Vec3f{px, pz, py} : Vec3f{px, py, pz};
}

WaypointArguments waypointArguments(const Vec3f& position) {
    return WaypointArguments{truncToInt32(position.x), truncToInt32(position.z), truncToInt32(position.y)};
}

}  // namespace vorla
