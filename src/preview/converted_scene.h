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

// The colour combiner as the scene list of -g sets it. `unset` is the list
// written without -g, which never sets one: the game's own mode, texel x
// shade.
enum class PreviewCombiner : uint8_t { unset, texel, primitive, shade };

// The RSP and RDP state the scene list's commands have set so far, as far as
// the picture depends on it. The texture starts on (a list without -g never
// switches it), the render mode opaque (what the list is entered in).
struct ListDrawState {
    bool textureLoaded = false;
    bool textureOn = true;
    PreviewCombiner combiner = PreviewCombiner::unset;
    Rgb primColour;
    uint8_t primAlpha = 0;
    bool translucent = false;
};

// Applies a state command (pipe sync, texture on/off, combiner, primitive
// colour, render mode; a texture load only marks a texture loaded). Returns
// false for the commands that are not state: list calls and the end.
bool applyStateCommand(const SceneCommand& command, ListDrawState& state);

// What the triangles of an object bound to `material` (kNoMaterial: none) are drawn
// with under `state`, `texture` being the index of the texture loaded last:
//   unset      the loaded texture when the object has a material, the
//              texture is on and one is loaded, else light grey
//   texel      the loaded texture when it is on and one is loaded, else
//              light grey (the combiner would read no texels)
//   primitive  the primitive colour, with its alpha
//   shade      light grey
// The translucent render mode goes with the triangle: it blends with the
// combiner's alpha (the primitive's; the shade's and the vertices' are 255)
// and leaves the depth as it was.
void paintTriangle(const ListDrawState& state, uint8_t material, uint32_t texture, PreviewTriangle& triangle);

// Walks the scene list as above. A list that the replay finds faulty draws
// nothing. A texel array shorter than its load
// reads texels 0 (cut-out) past its end, as memory that does not belong to
// the array would give nothing meaningful. A waypoint call (x, z, y) stands
// at (x, y, z).
void buildPreviewScene(const SceneRecord& record, uint8_t bufferSlots, PreviewScene& out);

}  // namespace vorla
