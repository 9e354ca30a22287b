// Decisions about a mesh's placement after centring, scaling and the axis
// swap: whether the transform mirrors it, and whether it has shrunk below
// what whole-number vertex coordinates can hold.
#pragma once

#include <cstdint>

namespace vorla {

// The transform scales the axes by scaleX, scaleY, scaleZ and, with
// swapAxes, exchanges Y and Z, itself a mirror. Its determinant is negative,
// and the triangles must be reversed to keep their facing under back-face
// culling, exactly when "scaleX x scaleY x scaleZ < 0" differs from
// swapAxes. The sign comes from counting the negative factors: no product is
// formed, so none overflows to infinity or underflows to 0. A zero or NaN
// factor makes the product not negative.
[[nodiscard]] bool mirrorsMesh(float scaleX, float scaleY, float scaleZ, bool swapAxes);

constexpr float kCollapsedSide = 16.0f;
constexpr uint32_t kCollapseMinVertices = 3;

// The bounding box of a mesh's transformed vertices. Vertex coordinates are
// written as whole numbers, so a mesh whose largest side is below 16 units
// keeps almost nothing of its shape; the user is told to scale the scene.
class MeshExtent {
public:
    void add(float x, float y, float z) {
        x_.add(x);
        y_.add(y);
        z_.add(z);
        ++count_;
    }

    // The largest side of the box, in single precision; NaN coordinates are
    // left out, and an axis without any other has side 0.
    [[nodiscard]] float largestSide() const;
    // At least kCollapseMinVertices vertices and a largest side below
    // kCollapsedSide.
    [[nodiscard]] bool collapses() const;

    uint32_t vertexCount() const { return count_; }

private:
    struct Axis {
        float low = 0.0f, high = 0.0f;
        bool seen = false;
        void add(float v) {
            if (v != v) return;  // NaN
            if (!seen) {
                low = high = v;
                seen = true;
            } else if (v < low) {
                low = v;
            } else if (v > high) {
                high = v;
            }
        }
        float side() const;
    };
    Axis x_, y_, z_;
    uint32_t count_ = 0;
};

}  // namespace vorla
