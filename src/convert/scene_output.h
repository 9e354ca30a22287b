// The scene display list, once the scene's objects are all read (at 0xB000,
// or at a clean end of input): the registered objects and their materials
// turned into the planner's values, the list planned (gfx/scene_list), then
// written (emit/), and the waypoint section after it.
#pragma once

#include "state/state.h"

namespace vorla {

// Plans and writes the scene list and, when the scene has waypoints (with -g
// always), the waypoint section; ends the walk. Written once: a later call, or one
// before the tables exist, writes nothing.
void writeSceneList(ConversionState& st);

}  // namespace vorla
