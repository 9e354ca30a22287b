// The whole preview picture of a converted scene.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/scene_record.h"
#include "preview/preview.h"

namespace vorla {

constexpr ColourRgb kBackground{24, 26, 32};
constexpr ColourRgb kUnboundGrey{200, 200, 200};
// The colour of the one directional light and of the ambient light: the
// shade of a lit vertex is this colour times its intensity.
constexpr ColourRgb kLightColour{255, 255, 255};

// A waypoint type's colour: a hash of the name into a small palette of
// bright colours that stand out from the grey and the background.
ColourRgb waypointColour(const std::string& type);

// Draws the scene into out (width x height, each side 1..4096): the
// background, every triangle through the framing camera, then each waypoint
// as a small cross drawn over everything, so that one under the floor still
// shows. Returns false (and an empty picture) for sides out of range.
[[nodiscard]] bool renderPreview(const PreviewScene& scene, int width, int height, Image& out);

// The same picture drawn straight from what a conversion wrote, walking its
// scene list (converted_scene.h) without keeping the triangles.
[[nodiscard]] bool renderRecordedScene(const SceneRecord& record, int width, int height, Image& out);

}  // namespace vorla
