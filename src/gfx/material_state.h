// The material state of the scene list, decided as values: which state
// commands stand before each object's list call, and which close the list.
//
// The state a material sets, after a pipe sync (the RDP must finish the
// primitives drawn with the old state before its attributes change):
//   textured     texture on, for a colour-indexed texture the palette
//                lookup on and the palette's load (for any other the lookup
//                off, when it was on), the texture's block load, and the
//                combiner of its format: texel x shade (RGBA, CI, and IA
//                with the texel's alpha), or for I the intensity x shade
//                with the shade's alpha (an I texel's alpha is its
//                intensity); for a material with alpha below 255 the
//                primitive colour white with the material's alpha first,
//                and the combiner's alpha times the primitive's (texel x
//                primitive; for I the primitive's alone), so that the
//                material's own transparency shows
//   colour only  texture off, primitive colour, combiner primitive x shade
//                with the primitive's alpha
//   unbound      texture off, combiner shade (lit white)
// The render mode: translucent for a material with alpha below 255 or a
// texture with alpha values between 0 and full; the cut-out mode of
// texture edges for a texture whose texels are fully transparent or fully
// opaque only (the opaque mode ignores texel alpha, so cut-outs would draw
// in their colour); opaque otherwise. It is set when it changes.
//
// What the list assumes and leaves: it is entered in the opaque render mode
// with the palette lookup off, and leaves the opaque mode, the lookup and
// the texture off. The texture and combiner state at entry are unknown, so
// the first object always sets its material. The list closes with a pipe
// sync, then texture off when the last material had the texture on, the
// lookup off when it was on, and the opaque mode when the mode was another;
// when none holds, nothing is left to undo and no closing command is
// written. The combiner and primitive colour are left as the last material
// set them.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/scene_command.h"
#include "gfx/texture_load.h"

namespace vorla {

// The material index of an object bound to no material record.
constexpr uint8_t kNoMaterial = 255;
// A material without a colour chunk is mid grey.
constexpr uint8_t kMidGreyLevel = 128;

enum class MaterialKind : uint8_t { unbound, colour, textured };

// What one drawn object is drawn with. Objects of the same material index
// follow each other without state commands between them.
struct DrawnMaterial {
    MaterialKind kind = MaterialKind::unbound;
    uint8_t material = kNoMaterial;  // the material record's index
    // textured: the record whose texel array is loaded, the material's own
    // or an earlier one holding the same picture.
    uint8_t array = kNoMaterial;
    TextureLoad load;        // textured
    TextureAlpha textureAlpha = TextureAlpha::opaque;  // textured: what its texels' alpha asks
    uint8_t r = kMidGreyLevel, g = kMidGreyLevel, b = kMidGreyLevel;  // colour only
    uint8_t alpha = 255;     // below 255: translucent (unbound is opaque)

    static DrawnMaterial unboundObject() { return DrawnMaterial{}; }
    static DrawnMaterial textured(uint8_t index, const TextureLoad& load, uint8_t alpha = 255,
                                  TextureAlpha textureAlpha = TextureAlpha::opaque) {
        DrawnMaterial m;
        m.kind = MaterialKind::textured;
        m.material = index;
        m.array = index;
        m.load = load;
        m.alpha = alpha;
        m.textureAlpha = textureAlpha;
        return m;
    }
    static DrawnMaterial colour(uint8_t index, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha = 255) {
        DrawnMaterial m;
        m.kind = MaterialKind::colour;
        m.material = index;
        m.r = r;
        m.g = g;
        m.b = b;
        m.alpha = alpha;
        return m;
    }
};

// The scene list's commands for the drawn objects in order: each object's
// state commands (when its material index differs from the previous
// object's; a textured one after another that loaded the same array with
// the same load finds it in the texture memory and loads nothing), its callList of calledObjects[i] for draw i, then the closing
// commands and end. A draw past the end of calledObjects calls the object of
// its own position (all of them when none is given). There are at most
// 65,535 draws.
std::vector<SceneCommand> planMaterialStates(const std::vector<DrawnMaterial>& draws,
                                             const std::vector<uint16_t>& calledObjects = {});

}  // namespace vorla
