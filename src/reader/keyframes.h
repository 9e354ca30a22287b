// The keyframer chunk (0xB000), which ends the walk. With -k it is read
// whole (keyframe/keyframer_chunk.h), applied to the registered objects
// (keyframe/scene_poses.h) and its problems warned of, before the scene list
// is written; without -k the scene list is written at once.
#pragma once

#include "state/state.h"

namespace vorla {

void readKeyframerChunk(ConversionState& st);

}  // namespace vorla
