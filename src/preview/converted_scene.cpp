#include "preview/converted_scene.h"

#include "gfx/replay.h"

namespace vorla {

namespace {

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
        for (std::size_t i = 0; i < texture.texels.size(); ++i) texture.texels[i] = rgba16TexelAt(written, i);
    }
    return texture;
}

}  // namespace

bool applyStateCommand(const SceneCommand& command, ListDrawState& state) {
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
    case SceneOp::renderTranslucent: state.translucent = true; break;
    case SceneOp::renderOpaque: state.translucent = false; break;
    case SceneOp::renderCutOut: state.translucent = false; break;
    case SceneOp::lutRgba16:
    case SceneOp::lutNone:
    case SceneOp::paletteLoad: break;
    case SceneOp::combineIntensity:
    case SceneOp::combineIntensityAlpha: state.combiner = PreviewCombiner::texel; break;
    }
    return true;
}

void paintTriangle(const ListDrawState& state, uint8_t material, uint32_t texture, PreviewTriangle& triangle) {
    triangle.paint = Paint::unbound;
    triangle.texture = 0;
    triangle.colour = Rgb{};
    triangle.alpha = 255;
    triangle.translucent = state.translucent;
    const bool texels = state.textureLoaded && state.textureOn;
    switch (state.combiner) {
    case PreviewCombiner::unset:
        if (material != kNoMaterial && texels) triangle.paint = Paint::texture;
        break;
    case PreviewCombiner::texel:
        if (texels) triangle.paint = Paint::texture;
        break;
    case PreviewCombiner::primitive:
        triangle.paint = Paint::colour;
        triangle.colour = state.primColour;
        triangle.alpha = state.primAlpha;
        break;
    case PreviewCombiner::shade: break;
    }
    if (triangle.paint == Paint::texture) triangle.texture = texture;
}

void buildPreviewScene(const SceneRecord& record, uint8_t bufferSlots, PreviewScene& out) {
    out = PreviewScene{};
    ListDrawState state;
    ReplayResult replay;
    for (const SceneCommand& command : record.sceneList) {
        if (command.op == SceneOp::end) break;
        if (command.op == SceneOp::textureLoad) out.textures.push_back(loadedTexture(record, command));
        if (applyStateCommand(command, state)) continue;
        if (command.index >= record.objects.size()) continue;
        const RecordedObject& object = record.objects[command.index];
        const uint32_t entryCount = static_cast<uint32_t>(object.entries.size());
        if (!replayList(object.list, entryCount, bufferSlots, replay)) continue;
        PreviewTriangle triangle;
        // A texture is loaded whenever state.textureLoaded holds.
        const uint32_t lastTexture = out.textures.empty() ? 0 : static_cast<uint32_t>(out.textures.size() - 1);
        paintTriangle(state, object.material, lastTexture, triangle);
        // The replay checked every entry against entryCount.
        for (std::size_t i = 0; i + 2 < replay.entries.size(); i += 3) {
            for (int k = 0; k < 3; ++k) triangle.v[k] = previewVertex(object.entries[replay.entries[i + k]]);
            out.triangles.push_back(triangle);
        }
    }
    for (const RecordedWaypoint& call : record.waypoints) {
        out.waypoints.push_back(PreviewWaypoint{call.x, call.y, call.z, call.type});
    }
}

}  // namespace vorla
