#include "geometry/orientation.h"

#include <initializer_list>

namespace vorla {

[[nodiscard]] bool mirrorsMesh(float scaleX, float scaleY, float scaleZ, bool swapAxes) {
    int negative = 0;
    for (const float f : {scaleX, scaleY, scaleZ}) {
        // 0, -0 and NaN: the product is 0 or NaN, neither of them negative.
        if (!(f < 0.0f || f > 0.0f)) return swapAxes;
        if (f < 0.0f) ++negative;
    }
    const bool negativeProduct = negative % 2 == 1;
    return negativeProduct != swapAxes;
}

float MeshExtent::Axis::side() const {
    // Equal ends give 0 even when both are infinite (inf - inf is NaN).
    return seen && high > low ? high - low : 0.0f;
}

float MeshExtent::largestSide() const {
    float side = x_.side();
    if (y_.side() > side) side = y_.side();
    if (z_.side() > side) side = z_.side();
    return side;
}

bool MeshExtent::collapses() const { return count_ >= kCollapseMinVertices && largestSide() < kCollapsedSide; }

}  // namespace vorla
