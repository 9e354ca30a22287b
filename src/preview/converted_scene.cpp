#include "preview/converted_scene.h"

namespace vorla {

PreviewVertex previewVertex(const VertexEntry& e) {
    PreviewVertex v;
    v.x = e.x;
    v.y = e.y;
    v.z = e.z;
    v.s = e.s;
    v.t = e.t;
    v.nx = e.nx;
    v.ny = e.ny;
    v.nz = e.nz;
    return v;
}

PreviewTexture loadedTexture(const SceneRecord& record, const SceneCommand& command) {
    PreviewTexture texture;
    const TextureLoad& load = command.load;
    // The sides of a load are at most 256 (textureLoad); larger ones are
    // cut there.
    texture.width = static_cast<int>(load.width < 256 ? load.width : 256);
    texture.height = static_cast<int>(load.height < 256 ? load.height : 256);
    texture.maskS = load.maskS;
    texture.maskT = load.maskT;
    texture.shiftS = load.shiftS;
    texture.shiftT = load.shiftT;
    texture.clamp = load.clamp;
    texture.mirror = load.mirror;
    texture.texels.assign(static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height), 0);
    if (command.index < record.textures.size()) {
        // Every texel format as the texture unit reads it.
        const WrittenTexture& written = record.textures[command.index];
        texture.alpha.assign(texture.texels.size(), 0);
        for (std::size_t i = 0; i < texture.texels.size(); ++i) {
            texture.texels[i] = rgba16TexelAt(written, i);
            texture.alpha[i] = texelAlphaAt(written, i);
        }
    }
    return texture;
}

[[nodiscard]] bool applyStateCommand(const SceneCommand& command, ListDrawState& state) {
    switch (command.op) {
    case SceneOp::callList:
    case SceneOp::end: return false;
    case SceneOp::textureLoad: state.textureLoaded = true; break;
    case SceneOp::pipeSync: break;
    case SceneOp::textureOn: state.textureOn = true; break;
    case SceneOp::textureOff: state.textureOn = false; break;
    case SceneOp::combineTexel: state.combiner = PreviewCombiner::texel; break;
    case SceneOp::combinePrimitive: state.combiner = PreviewCombiner::primitive; break;
    case SceneOp::combineShade: state.combiner = PreviewCombiner::shade; break;
    case SceneOp::primColour:
        state.primColour = Rgb{command.r, command.g, command.b};
        state.primAlpha = command.a;
        break;
    case SceneOp::renderTranslucent: state.renderMode = PreviewRenderMode::translucent; break;
    case SceneOp::renderOpaque: state.renderMode = PreviewRenderMode::opaque; break;
    case SceneOp::renderCutOut: state.renderMode = PreviewRenderMode::cutOut; break;
    case SceneOp::lutRgba16:
    case SceneOp::lutNone:
    case SceneOp::paletteLoad: break;
    case SceneOp::combineIntensity: state.combiner = PreviewCombiner::intensity; break;
    case SceneOp::combineIntensityAlpha: state.combiner = PreviewCombiner::texel; break;
    case SceneOp::combineTexelPrimAlpha: state.combiner = PreviewCombiner::texelPrimAlpha; break;
    case SceneOp::combineIntensityPrimAlpha: state.combiner = PreviewCombiner::intensityPrimAlpha; break;
    }
    return true;
}

void paintTriangle(const ListDrawState& state, uint32_t texture, PreviewTriangle& triangle) {
    triangle.paint = Paint::unbound;
    triangle.texture = 0;
    triangle.colour = Rgb{};
    triangle.alpha = 255;
    triangle.texelAlpha = false;
    triangle.renderMode = state.renderMode;
    switch (state.combiner) {
    case PreviewCombiner::unset:
    case PreviewCombiner::texel:
    case PreviewCombiner::intensity:
    case PreviewCombiner::texelPrimAlpha:
    case PreviewCombiner::intensityPrimAlpha: {
        const bool intensity = state.combiner == PreviewCombiner::intensity ||
                               state.combiner == PreviewCombiner::intensityPrimAlpha;
        if (state.textureOn) triangle.paint = state.textureLoaded ? Paint::texture : Paint::blankTexels;
        triangle.texelAlpha = triangle.paint != Paint::unbound && !intensity;
        if (state.combiner == PreviewCombiner::texelPrimAlpha || state.combiner == PreviewCombiner::intensityPrimAlpha) {
            triangle.alpha = state.primAlpha;
        }
        break;
    }
    case PreviewCombiner::primitive:
        triangle.paint = Paint::colour;
        triangle.colour = state.primColour;
        triangle.alpha = state.primAlpha;
        break;
    case PreviewCombiner::shade: triangle.paint = Paint::shade; break;
    }
    if (triangle.paint == Paint::texture) triangle.texture = texture;
}

PreviewWaypoint previewWaypoint(const RecordedWaypoint& call) { return PreviewWaypoint{call.x, call.y, call.z, call.type}; }

void buildPreviewScene(const SceneRecord& record, PreviewScene& out) {
    out = PreviewScene{};
    walkSceneList(record, out.textures, [&out](const PreviewTriangle& triangle) { out.triangles.push_back(triangle); });
    for (const RecordedWaypoint& call : record.waypoints) out.waypoints.push_back(previewWaypoint(call));
}

}  // namespace vorla
