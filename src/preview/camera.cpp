#include "preview/camera.h"

#include <algorithm>
#include <cmath>

#include "preview/converted_scene.h"

namespace vorla {

void Bounds::add(double x, double y, double z) {
    const double p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        if (empty || p[k] < min[k]) min[k] = p[k];
        if (empty || p[k] > max[k]) max[k] = p[k];
    }
    empty = false;
}

Bounds sceneBounds(const PreviewScene& scene) {
    Bounds box;
    for (const PreviewTriangle& triangle : scene.triangles) {
        for (const VertexEntry& v : triangle.v) {
            const PlacedVertex p = placedVertex(triangle, v);
            box.add(p.x, p.y, p.z);
        }
    }
    for (const RecordedWaypoint& w : scene.waypoints) box.add(w.x, w.y, w.z);
    return box;
}

Camera frameCamera(const Bounds& bounds, int width, int height) {
    constexpr double kPi = 3.14159265358979323846;
    Camera camera;
    double radius = 1;
    if (!bounds.empty) {
        double squares = 0;
        for (int k = 0; k < 3; ++k) {
            // (min + max) / 2 gives exactly the negated centre for the
            // negated box; so does the half extent.
            camera.centre[k] = (bounds.min[k] + bounds.max[k]) / 2;
            const double half = (bounds.max[k] - bounds.min[k]) / 2;
            squares += half * half;
        }
        radius = std::max(1.0, std::sqrt(squares));
    }
    const double pitch = kPitchDegrees * kPi / 180;
    camera.cosPitch = std::cos(pitch);
    camera.sinPitch = std::sin(pitch);
    const double halfHeight = std::max(1, height) / 2.0;
    const double halfWidth = std::max(1, width) / 2.0;
    camera.focal = halfHeight / std::tan(kVerticalFovDegrees * kPi / 360);
    // The narrower of the two half fields decides; a sphere of radius r seen
    // from distance d fills the half angle asin(r / d).
    const double halfField = std::atan(std::min(halfWidth, halfHeight) / camera.focal);
    camera.distance = radius * kFrameMargin / std::sin(halfField);
    camera.nearW = (camera.distance - radius * kFrameMargin) / 2;
    return camera;
}

ViewPoint toView(const Camera& camera, double x, double y, double z) {
    const double dx = x - camera.centre[0];
    const double dy = y - camera.centre[1];
    const double dz = z - camera.centre[2];
    // The eye sits at centre + distance * (0, sin, cos); up is (0, cos, -sin).
    ViewPoint p;
    p.x = dx;
    p.y = camera.cosPitch * dy - camera.sinPitch * dz;
    p.w = camera.distance - (camera.sinPitch * dy + camera.cosPitch * dz);
    return p;
}

}  // namespace vorla
