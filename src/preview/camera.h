// The preview's view: a perspective from above and in front of the scene's
// bounding box, the three-quarter view a level editor opens with. Y is up,
// the viewer is on the +Z side looking towards -Z, pitched down. The view
// turns only about the X axis and is centred on the box, so a scene mirrored
// in X projects to exactly the mirrored positions.
#pragma once

#include "preview/preview.h"

namespace vorla {

struct Bounds {
    bool empty = true;
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};

    void add(double x, double y, double z);
};

// The box around every triangle vertex (where its matrix places it, -k) and
// every waypoint.
Bounds sceneBounds(const PreviewScene& scene);

struct Camera {
    double centre[3] = {0, 0, 0};  // centre of the box, where the view looks
    double distance = 1;           // from the centre to the eye
    double cosPitch = 1, sinPitch = 0;
    double focal = 1;              // pixels per unit of x / w
    double nearW = 0.5;            // nothing nearer than this is drawn
};

// Looking down by this angle, with this vertical field of view; the box's
// bounding sphere fits inside both the vertical and the horizontal field
// with this margin.
constexpr double kPitchDegrees = 30.0;
constexpr double kVerticalFovDegrees = 50.0;
constexpr double kFrameMargin = 1.08;

Camera frameCamera(const Bounds& bounds, int width, int height);

// A point in view space: x right, y up, w the distance along the view.
struct ViewPoint {
    double x = 0, y = 0, w = 0;
};

ViewPoint toView(const Camera& camera, double x, double y, double z);

// Centred screen position in pixels (Y up) of a view point with w > 0.
inline double screenX(const Camera& camera, const ViewPoint& p) { return camera.focal * p.x / p.w; }
inline double screenY(const Camera& camera, const ViewPoint& p) { return camera.focal * p.y / p.w; }

}  // namespace vorla
