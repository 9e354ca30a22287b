// The scene's own lights with -l and -g, read before the walk: the scene is
// scanned for its ambient colour and its lights (reader/light_chunks.h),
// their positions moved by the options' scale and swap as the vertices are,
// and the lights that cannot be kept warned of.
#pragma once

#include "geometry/waypoint_transform.h"
#include "reader/light_chunks.h"
#include "state/state.h"

namespace vorla {

// The lighting of `scan` in the frame the vertex arrays are written in:
// positions and targets scaled and swapped as a vertex is (never centred),
// ranges times the scales' geometric mean (the cube root of the absolute
// product of the three).
SceneLighting transformedLighting(const SceneLighting& lighting, const AxisTransform& transform);

// With -l (and -g), reads the lights of the open scene into st.lights and
// leaves the input at its start: each light left out gets its warning, a
// scene without lights says so (and the run goes on as without -l), and
// with -l (not baked) every light past the seventh is warned of.
void readSceneLights(ConversionState& st);

}  // namespace vorla
