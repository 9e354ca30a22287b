// The preview's scene made from what a conversion wrote (gfx/scene_record.h),
// walked as the console runs the scene list: a texture load makes its texel
// array the loaded texture, with the size, masks and shifts the load names;
// a list call runs that object's list through the vertex buffer and draws its
// triangles from the buffered entries.
#pragma once

#include <cstdint>

#include "gfx/scene_record.h"
#include "keyframe/fixed_matrix.h"
#include "preview/preview.h"

namespace vorla {

// The colour combiner as the scene list of -g sets it. `unset` is the list
// written without -g, which never sets one: the mode a game sets before it
// calls the scene list, G_CC_MODULATERGBA (texel x shade), as the texel
// combiner. `texel` is texel x shade in colour and alpha (G_CC_MODULATERGBA,
// and G_CC_MODULATEIA, the same mix); `intensity` (G_CC_MODULATEI) the same
// colour with the shade's alpha alone. `texelPrimAlpha` and
// `intensityPrimAlpha` are those with the primitive's alpha in the shade's
// place (a textured material's own transparency): texel x primitive, and
// the primitive's alone.
enum class PreviewCombiner : uint8_t { unset, texel, intensity, primitive, shade, texelPrimAlpha, intensityPrimAlpha };

// The RSP and RDP state the scene list's commands have set so far, as far as
// the picture depends on it. It starts as a game sets it before the call:
// the texture on, the render mode opaque, nothing loaded into texture memory
// (which reads as texels 0). A list without -g never changes the texture or
// the combiner, so each object is drawn with the texture loaded last,
// whatever it is bound to.
struct ListDrawState {
    bool textureLoaded = false;
    bool textureOn = true;
    PreviewCombiner combiner = PreviewCombiner::unset;
    ColourRgb primColour;
    uint8_t primAlpha = 0;
    PreviewRenderMode renderMode = PreviewRenderMode::opaque;
    bool lighting = true;  // G_LIGHTING, which the game sets before the call
};

// Applies a state command (pipe sync, texture on/off, combiner, primitive
// colour, render mode; a texture load only marks a texture loaded). Returns
// false for the commands that are not state: list calls and the end.
[[nodiscard]] bool applyStateCommand(const SceneCommand& command, ListDrawState& state);

// What an object's triangles are drawn with under `state`, `texture` being
// the index of the texture loaded last; the combiner decides, not the
// material the object is bound to:
//   unset, texel  the loaded texture when the texture is on (blank texels
//                 when nothing is loaded yet), else light grey (the texture
//                 off gives the combiner no texels); the alpha the texel's
//   intensity     as texel, but the alpha the shade's (255)
//   texelPrimAlpha, intensityPrimAlpha
//                 as texel and intensity, the primitive's alpha in place of
//                 the shade's
//   primitive     the primitive colour, with its alpha
//   shade         the shade: the light's colour, white
// The render mode goes with the triangle: the cut-out one leaves out pixels
// of alpha 0, the translucent one blends with the combiner's alpha (the
// primitive's or the texel's; the shade's and the vertices' are 255) and
// leaves the depth as it was.
void paintTriangle(const ListDrawState& state, uint32_t texture, PreviewTriangle& triangle);

// The texture a load command makes the loaded one: its load and the texel
// array it names, kept in `record`. A texel array shorter than its load
// reads texels 0 past its end (preview.h).
LoadedTexture loadedTexture(const SceneRecord& record, const SceneCommand& command);

// The lights the scene is drawn with: the scene list's own (-l) when it
// sets them, else the preview's.
PreviewLights previewLightsOf(const SceneRecord& record);

// Where an entry of a triangle painted as `paint` stands and how it faces:
// as stored, or through the matrix pushed around its object (-k), the
// position kept whole and the normal turned by the matrix, of the length it
// has as stored (kept as stored when the matrix flattens it to nothing).
struct PlacedVertex {
    double x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;  // in 1/127
};
PlacedVertex placedVertex(const PreviewTriangle& paint, const VertexEntry& e);

// Walks the scene list as the console runs it, up to its end: each texture
// load is appended to `textures`, and visit(paint, object) is called for each
// object a list call draws, in order, `paint` carrying what its triangles
// are painted with as the state then set says (its texture an index into
// `textures`, the matrix pushed around the object with it; its vertices
// unset). An object whose list the replay found faulty draws nothing and is
// not visited.
template <typename Visit>
void walkSceneObjects(const SceneRecord& record, std::vector<LoadedTexture>& textures, Visit&& visit) {
    ListDrawState state;
    PreviewTriangle paint;
    // -k: the matrix pushed for the object drawn next (one level, as the
    // list pushes and pops around each object) goes with the paint.
    for (const SceneCommand& command : record.sceneList) {
        if (command.op == SceneOp::end) break;
        if (command.op == SceneOp::pushMatrix) {
            paint.posed = command.matrix < record.matrices.size();
            if (paint.posed) paint.pose = decodeFixedMatrix(record.matrices[command.matrix]);
        }
        if (command.op == SceneOp::popMatrix) paint.posed = false;
        if (command.op == SceneOp::textureLoad) textures.push_back(loadedTexture(record, command));
        if (applyStateCommand(command, state)) continue;
        if (command.object >= record.objects.size()) continue;
        const RecordedObject& object = record.objects[command.object];
        if (object.faulty) continue;
        // A texture is loaded whenever state.textureLoaded holds.
        paintTriangle(state, textures.empty() ? 0 : static_cast<uint32_t>(textures.size() - 1), paint);
        visit(static_cast<const PreviewTriangle&>(paint), object);
    }
}

// The triangles an object visited above draws: three corners each, indices
// into its entries, which the replay that recorded them checked against the
// entries' count; a last incomplete triple draws nothing.
inline std::size_t drawnCorners(const RecordedObject& object) { return object.corners.size() / 3 * 3; }

// The same walk, triangle by triangle: visit(triangle) is called for each
// triangle drawn, in order, painted as above, with its vertices.
template <typename Visit>
void walkSceneList(const SceneRecord& record, std::vector<LoadedTexture>& textures, Visit&& visit) {
    walkSceneObjects(record, textures, [&visit](const PreviewTriangle& paint, const RecordedObject& object) {
        PreviewTriangle triangle = paint;
        const std::size_t corners = drawnCorners(object);
        for (std::size_t i = 0; i < corners; i += 3) {
            for (int k = 0; k < 3; ++k) triangle.v[k] = object.entries[object.corners[i + k]];
            visit(static_cast<const PreviewTriangle&>(triangle));
        }
    });
}

// The whole scene walked as above, with the waypoints.
void buildPreviewScene(const SceneRecord& record, PreviewScene& out);

}  // namespace vorla
