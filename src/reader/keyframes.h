// The keyframer chunk (0xB000), which ends the walk. With -k it is read
// whole (keyframe/keyframer_chunk.h), applied to the registered objects
// (keyframe/scene_poses.h) and its problems warned of, before the walk hands
// the scene on; without -k nothing of it is read.
#pragma once

#include "state/state.h"

namespace vorla {

void readKeyframerChunk(ConversionState& st);

}  // namespace vorla
