// With -k, the keyframer's part of the file, between the objects and the
// scene list: the matrices of the drawings at the posed frame
// (Mtx_<prefix><output name>), and when something moves every frame of the
// segment (Anim_...) and the function that poses one (Pose_...), each
// declared for -d; and the scene list's objects, one per drawing.
#pragma once

#include <vector>

#include "gfx/scene_list.h"
#include "state/state.h"

namespace vorla {

// True when the scene is drawn through the keyframer's matrices: -k found
// nodes drawing objects.
[[nodiscard]] bool drawsThroughKeyframer(const ConversionState& st);

// Writes the arrays and the function, and names them in st.keyframe.
void writeKeyframeArrays(ConversionState& st);

// The scene list's objects: each registered object once per node that
// draws it, through that node's matrix, or once without a matrix when no
// node draws it. `objects[k]` is registered object k as the scene list
// would draw it without the keyframer.
[[nodiscard]] std::vector<SceneObject> keyframedSceneObjects(const ConversionState& st,
                                                             const std::vector<SceneObject>& objects);

}  // namespace vorla
