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
    // cut there so that the texel count stays within kMaxRecordedTexels.
    texture.width = static_cast<int>(load.width < 256 ? load.width : 256);
    texture.height = static_cast<int>(load.height < 256 ? load.height : 256);
    texture.maskS = load.maskS;
    texture.maskT = load.maskT;
    texture.shiftS = load.shiftS;
    texture.shiftT = load.shiftT;
    texture.texels.assign(static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height), 0);
    if (command.index < record.texels.size()) {
        const std::vector<uint16_t>& written = record.texels[command.index];
        for (std::size_t i = 0; i < written.size() && i < texture.texels.size(); ++i) texture.texels[i] = written[i];
    }
    return texture;
}

}  // namespace

void buildPreviewScene(const SceneRecord& record, uint8_t bufferSlots, PreviewScene& out) {
    out = PreviewScene{};
    bool textureLoaded = false;
    // Only the lists of -g switch the texture; without them it is always on.
    bool textureOn = true;
    ReplayResult replay;
    for (const SceneCommand& command : record.sceneList) {
        if (command.op == SceneOp::end) break;
        if (command.op == SceneOp::textureLoad) {
            out.textures.push_back(loadedTexture(record, command));
            textureLoaded = true;
            continue;
        }
        if (command.op == SceneOp::textureOn || command.op == SceneOp::textureOff) {
            textureOn = command.op == SceneOp::textureOn;
            continue;
        }
        // The other state commands change nothing the preview draws.
        if (command.op != SceneOp::callList || command.index >= record.objects.size()) continue;
        const RecordedObject& object = record.objects[command.index];
        const uint32_t entryCount = static_cast<uint32_t>(object.entries.size());
        if (!replayList(object.list, entryCount, bufferSlots, replay)) continue;
        PreviewTriangle triangle;
        if (object.material != 255 && textureLoaded && textureOn) {
            triangle.paint = Paint::texture;
            triangle.texture = static_cast<uint32_t>(out.textures.size() - 1);
        }
        // The replay checked every entry against entryCount.
        for (std::size_t i = 0; i + 2 < replay.entries.size(); i += 3) {
            for (int k = 0; k < 3; ++k) triangle.v[k] = previewVertex(object.entries[replay.entries[i + k]]);
            out.triangles.push_back(triangle);
        }
    }
    for (const RecordedWaypoint& call : record.waypoints) {
        out.waypoints.push_back(PreviewWaypoint{call.first, call.third, call.second, call.type});
    }
}

}  // namespace vorla
