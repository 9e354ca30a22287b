// What the preview draws, already resolved from the written C file: the
// Vtx_tn entries as the vertex arrays hold them (gfx/vertex_entry.h), the
// textures as their load commands and texel arrays give them, triangles in
// drawing order with what they are drawn with, and the waypoint calls
// (gfx/scene_record.h). The preview's own types are those of the screen:
// what a triangle is painted with and the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/colour.h"
#include "gfx/scene_record.h"
#include "gfx/texture_load.h"
#include "gfx/vertex_entry.h"
#include "gfx/written_texture.h"
#include "keyframe/transform.h"

namespace vorla {

// A texture as the texture unit reads it: the load that put it into texture
// memory (its size, at most 256 a side, the masks and shifts of the tile, the
// repeat) and the texel array it loaded, row 0 the first texels of the array
// (the picture's bottom row); null for texture memory that holds no texel
// array (texels 0, alpha 0). Texel i is read as loadedTexel and loadedAlpha
// give it.
struct LoadedTexture {
    TextureLoad load;
    const WrittenTexture* texels = nullptr;
};

// The loaded sides, cut at 256 as the load is.
inline int loadedWidth(const LoadedTexture& texture) { return static_cast<int>(texture.load.width < 256 ? texture.load.width : 256); }
inline int loadedHeight(const LoadedTexture& texture) { return static_cast<int>(texture.load.height < 256 ? texture.load.height : 256); }
// Texel i in RGBA5551 (red in bits 15-11, green 10-6, blue 5-1, bit 0 the
// alpha bit), and its alpha as the texture unit hands it to the combiner
// (0..255, the intensity for an I format); both 0 past the texel array, as
// memory that does not belong to the array gives nothing meaningful.
inline uint16_t loadedTexel(const LoadedTexture& texture, std::size_t i) {
    return texture.texels != nullptr ? rgba16TexelAt(*texture.texels, i) : 0;
}
inline uint8_t loadedAlpha(const LoadedTexture& texture, std::size_t i) {
    return texture.texels != nullptr ? texelAlphaAt(*texture.texels, i) : 0;
}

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
    VertexEntry v[3] = {};  // drawing order; counter-clockwise on screen is the front
    Paint paint = Paint::unbound;
    uint32_t texture = 0;
    ColourRgb colour;
    uint8_t alpha = 255;
    bool texelAlpha = true;
    PreviewRenderMode renderMode = PreviewRenderMode::opaque;
    // The lighting is on (G_LIGHTING): the shade comes from the normals and
    // the lights; off (baked colours, -l:bake), from the entries' colours.
    bool lit = true;
    // Drawn through a matrix the scene list pushed (-k): the decoded matrix
    // the file holds. The corners then stand at pose x v, kept whole (the
    // console keeps the fractions of a transformed vertex), and their
    // normals are turned by it.
    bool posed = false;
    Mat4 pose;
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

// The textures refer to the texel arrays of the record the scene was made
// from, which must outlive it.
struct PreviewScene {
    PreviewLights lights;
    std::vector<LoadedTexture> textures;
    std::vector<PreviewTriangle> triangles;
    std::vector<RecordedWaypoint> waypoints;
};

// A picture, 8-bit RGB, row 0 at the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    ColourRgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return ColourRgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

}  // namespace vorla
