// The core of the preview: one triangle into colour and depth buffers, with
// the texture and lighting rules of the console's rasteriser.
//
// Screen coordinates are centred on the picture, Y up, in 1/32 pixel. A
// vertex is snapped to an odd multiple of 1/32 pixel and pixel centres lie on
// multiples of 1/2, so no vertex and no vertical edge ever passes through a
// pixel centre, and the snap is the same for x and -x: a scene mirrored in X
// gives exactly the mirrored picture.
//
// Fill rule: a pixel is drawn when its centre is inside the triangle; a
// centre exactly on an edge belongs to the triangle below that edge (a
// vertical edge never meets a centre). Two triangles sharing an edge draw
// each pixel along it once. This "top" rule, unlike top-left, is unchanged
// under a left-right mirror.
//
// Front faces are counter-clockwise on screen (the winding G_CULL_BACK keeps);
// back faces and faces of no area draw nothing.
//
// S and T are interpolated perspective-correct (the RDP's perspective
// correction is on in the usual render mode), the shade affine in screen
// space as the RDP steps it. Depth is 1/w: larger is nearer, and a pixel is
// replaced only by a strictly nearer one (a translucent one blends over it
// and leaves its depth).
#pragma once

#include <cstdint>
#include <vector>

#include "preview/preview.h"

namespace vorla {

// Screen positions are kept within this many 1/32 pixel of the centre
// (an odd number: a clamped vertex stays off the pixel centres).
constexpr int32_t kMaxScreenUnits = (1 << 20) - 1;

// Snaps a centred screen coordinate in pixels to an odd multiple of 1/32
// pixel, symmetric about 0, and bounded by kMaxScreenUnits.
int32_t snapToScreenUnits(double pixels);

// The column (from the left) and row (from the top) of the pixel whose square
// holds a centred position in 1/32 pixel; may lie outside the picture. A
// snapped (odd) position is never on a pixel border, so the mirrored position
// falls in exactly the mirrored pixel.
int pixelColumn(int32_t x, int width);
int pixelRow(int32_t y, int height);

// The shade of a vertex, per channel 0..1: the light's intensity (the same
// in all three under white lights), or a vertex colour / 255.
struct Shade {
    float r = 0, g = 0, b = 0;
    Shade() = default;
    Shade(float all) : r(all), g(all), b(all) {}  // NOLINT: a grey shade is its intensity
    Shade(float red, float green, float blue) : r(red), g(green), b(blue) {}
};

struct ScreenVertex {
    int32_t x = 0, y = 0;  // centred, Y up, 1/32 pixel, odd
    float invW = 0;        // 1/w, > 0
    float sOverW = 0, tOverW = 0;  // S and T (10.5 values) divided by w
    Shade shade;           // light intensity 0..1 per channel
};

// What a triangle is drawn with: a texture (null for none) times the shade,
// or the colour times the shade, in a render mode (preview.h). The
// combiner's alpha is `alpha`, times the texel's alpha when `texelAlpha`
// holds (as G_CC_MODULATERGBA, the combiner a game sets, takes it): a
// translucent surface blends over the picture with it and leaves
// the depth; a cut-out one draws nothing where it is 0; the opaque one
// ignores it. The others replace the pixel and its depth.
struct Surface {
    const LoadedTexture* texture = nullptr;
    ColourRgb colour;
    uint8_t alpha = 255;
    bool texelAlpha = true;
    PreviewRenderMode renderMode = PreviewRenderMode::opaque;
};

// The combiner's alpha: `alpha` times the texel's `texel` (x / 255, rounded)
// when the combiner takes the texel's, else `alpha`.
inline uint8_t combinedAlpha(uint8_t alpha, bool texelAlpha, uint8_t texel) {
    return texelAlpha ? static_cast<uint8_t>((unsigned{alpha} * texel + 127u) / 255u) : alpha;
}

// Whether a pixel whose combiner alpha is `alpha` leaves the picture as it
// was in `mode`: in the cut-out mode alpha 0 (below 128: the textures drawn
// in it hold 0 and 255 alone) takes its coverage away; in the translucent
// mode alpha 0 blends nothing in; the opaque mode draws every pixel in its
// colour.
[[nodiscard]] inline bool isHole(PreviewRenderMode mode, uint8_t alpha) {
    switch (mode) {
    case PreviewRenderMode::cutOut: return alpha < 128;
    case PreviewRenderMode::translucent: return alpha == 0;
    case PreviewRenderMode::opaque: break;
    }
    return false;
}

struct FrameBuffers {
    Image image;
    std::vector<float> depth;  // 1/w per pixel, 0 where nothing is drawn

    FrameBuffers(int width, int height, ColourRgb background);
};

// Draws one triangle; vertices in drawing order.
void drawTriangle(const ScreenVertex (&v)[3], const Surface& surface, FrameBuffers& fb);

// RGBA5551 to 8-bit colour (each 5-bit value c becomes c << 3 | c >> 2);
// returns the alpha bit.
[[nodiscard]] bool decodeTexel(uint16_t texel, ColourRgb& out);

// The tile's rule for one texture coordinate, in the texture unit's order:
// shift (0 none, 1..10 right by that, 11..15 left by 16 - shift), whole
// texels, with `clamp` (or mask 0) clamped to 0..size - 1, with `mirror`
// every other period turned over (when the bit above the mask is set, the
// low bits inverted), then wrapped by the mask (AND 2^mask - 1). The result
// is always a texel index below size (a mask wider than the texture wraps by
// the texture's own size).
int tileCoordinate(double texels, int shift, int mask, int size, bool clamp = false, bool mirror = false);

// Point sample at S, T given in 10.5 fixed point as Vtx_tn holds them, with
// the usual texture scale 0x8000 (0.5): texel = S x 0.5 / 32, so 0..2048
// spans 32 texels. Returns the texel's alpha (loadedAlpha); a texture of no
// texels reads as texel 0, alpha 0.
uint8_t sampleTexture(const LoadedTexture& texture, double s, double t, ColourRgb& out);

// The light of a vertex, N64 style: ambient + max(0, n.l), clamped to 1,
// with n the normal bytes / 127 and one directional light from above and in
// front (from +Y and +Z). A normal turned by a matrix (-k) comes in the same
// units, not rounded to bytes.
constexpr float kAmbient = 0.375f;
float vertexShade(float nx, float ny, float nz);

// The same under `lights`: per channel the ambient plus each light's colour
// x max(0, n . l), clamped to 1, n the normal bytes / 127. The preview's own
// light (PreviewLights::sceneLights false) gives vertexShade above in every
// channel.
Shade vertexShade(const PreviewLights& lights, float nx, float ny, float nz);

// A colour times a shade 0..1, rounded, per channel.
ColourRgb shaded(ColourRgb colour, float shade);
ColourRgb shaded(ColourRgb colour, const Shade& shade);

// The blender's translucent mix: colour x alpha + behind x (255 - alpha),
// divided by 255 and rounded, per channel in integers.
ColourRgb blended(ColourRgb colour, ColourRgb behind, uint8_t alpha);

}  // namespace vorla
