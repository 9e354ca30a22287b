// The preview's scene made from what a conversion wrote (gfx/scene_record.h),
// walked as the console runs the scene list: a texture load makes its texel
// array the loaded texture, with the size, masks and shifts the load names;
// a list call runs that object's list through the vertex buffer and draws its
// triangles from the buffered entries.
#pragma once

#include <cstdint>

#include "gfx/scene_record.h"
#include "preview/preview.h"

namespace vorla {

// The vertex buffer of the default display lists.
constexpr uint8_t kPreviewBufferSlots = 16;

// An object bound to a material is drawn with the texture loaded last (none
// loaded yet: light grey), one bound to none in light grey. A list that the
// replay finds faulty draws nothing. A texel array shorter than its load
// reads texels 0 (cut-out) past its end, as memory that does not belong to
// the array would give nothing meaningful. A waypoint call (x, z, y) stands
// at (x, y, z).
void buildPreviewScene(const SceneRecord& record, uint8_t bufferSlots, PreviewScene& out);

}  // namespace vorla
