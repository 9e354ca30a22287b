// What the preview draws, already resolved from the written C file: vertices
// as the Vtx_tn entries hold them, textures as their texel arrays and load
// commands declare them, triangles in drawing order with what they are drawn
// with, and the waypoints with their type names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorla {

// One Vtx_tn entry: position in whole numbers, S and T in 10.5 fixed point,
// the normal as signed bytes (127 is 1.0).
// With the lighting off (baked vertex colours, -l:bake) the shade is the
// entry's colour r, g, b instead.
struct PreviewVertex {
    int16_t x = 0, y = 0, z = 0;
    int16_t s = 0, t = 0;
    int8_t nx = 0, ny = 0, nz = 0;
    uint8_t r = 0, g = 0, b = 0;
};

// The lights a vertex is lit by. Without the scene's own (sceneLights
// false), the preview's: one white directional light towards (0, 0.8, 0.6)
// and ambient 0.375. With them (-l), the ambient colour and each
// directional light as the scene list sets them: colours / 255, directions
// made unit length.
struct PreviewLight {
    float x = 0, y = 0, z = 0;  // towards the light, unit length
    float r = 0, g = 0, b = 0;  // 0..1
};
struct PreviewColour {
    float r = 0, g = 0, b = 0;
};
struct PreviewLights {
    bool sceneLights = false;
    PreviewColour ambient;
    std::vector<PreviewLight> lights;
};

// A texture as loaded into texture memory: texels are RGBA5551 (red in bits
// 15-11, green 10-6, blue 5-1, bit 0 the alpha bit), width per row, row 0
// being the first texels of the array (the picture's bottom row). `alpha`
// holds each texel's alpha as the texture unit hands it to the combiner
// (0..255, the intensity for an I format); when it is empty, a texel's alpha
// is its alpha bit, 0 or 255. mask and shift are the tile's fields for S and
// T; clamp and mirror its repeat, the same on both.
struct PreviewTexture {
    int width = 0, height = 0;
    int maskS = 0, maskT = 0;
    int shiftS = 0, shiftT = 0;
    bool clamp = false, mirror = false;
    std::vector<uint16_t> texels;
    std::vector<uint8_t> alpha;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

enum class Paint : uint8_t {
    unbound,      // texels combined with the texture off, which read none: light grey
    texture,      // PreviewScene::textures[texture]
    colour,       // a flat colour material
    shade,        // the shade alone: the light's colour, white
    blankTexels,  // texels of a texture memory nothing was loaded into: 0
};

// The render mode, as the blender and the coverage draw a pixel from the
// combiner's alpha:
//   opaque       (G_RM_ZB_OPA_SURF, G_RM_AA_ZB_OPA_SURF) colour and depth
//                written; the alpha is not looked at (the blender takes the
//                coverage in its place)
//   cutOut       (G_RM_AA_ZB_TEX_EDGE) as opaque, but the coverage is
//                multiplied by the alpha, so a pixel of alpha 0 draws
//                nothing; the textures drawn in this mode hold alpha 0 and
//                full alpha only, and the preview takes alpha below 128 as 0
//   translucent  (G_RM_AA_ZB_XLU_SURF) the colour blended over the picture
//                with the combiner's alpha, the depth compared and left as it
//                was; alpha 0 blends nothing in
enum class PreviewRenderMode : uint8_t { opaque, cutOut, translucent };

// The combiner's alpha is `alpha` (the primitive's, or the shade's: 255),
// times the texel's alpha when `texelAlpha` holds (G_CC_MODULATERGBA and
// G_CC_MODULATEIA: texel x shade, and the combiner a game sets before the
// scene list; G_CC_MODULATEI takes the shade's alone; their forms for a
// translucent textured material take the primitive's in the shade's place).
// The render mode decides what the alpha does.
struct PreviewTriangle {
    PreviewVertex v[3];  // drawing order; counter-clockwise on screen is the front
    Paint paint = Paint::unbound;
    uint32_t texture = 0;
    Rgb colour;
    uint8_t alpha = 255;
    bool texelAlpha = true;
    PreviewRenderMode renderMode = PreviewRenderMode::opaque;
    // The lighting is on (G_LIGHTING): the shade comes from the normals and
    // the lights; off, from the vertices' colours.
    bool lit = true;
};

struct PreviewWaypoint {
    int32_t x = 0, y = 0, z = 0;
    std::string type;
};

struct PreviewScene {
    PreviewLights lights;
    std::vector<PreviewTexture> textures;
    std::vector<PreviewTriangle> triangles;
    std::vector<PreviewWaypoint> waypoints;
};

// A picture, 8-bit RGB, row 0 at the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

}  // namespace vorla
