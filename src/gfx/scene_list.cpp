#include "gfx/scene_list.h"

namespace vorla {

void planSceneList(const SceneObject* objects, uint16_t count, const TextureSize* materialSizes,
                   uint16_t materialCount, std::vector<SceneCommand>& out) {
    out.clear();
    constexpr uint32_t kNothingLoaded = 0x10000;  // no material index
    uint32_t lastLoaded = kNothingLoaded;
    for (uint16_t k = 0; k < count; ++k) {
        const SceneObject& object = objects[k];
        if (object.drawsNothing) continue;
        const uint8_t m = object.material;
        if (m < materialCount && m != lastLoaded) {
            out.push_back(SceneCommand::loadOf(SceneOp::textureLoad, m, textureLoad(materialSizes[m])));
            lastLoaded = m;
        }
        out.push_back(SceneCommand::callOf(k));
    }
    out.push_back(SceneCommand::of(SceneOp::end));
}

void planMaterialSceneList(const SceneObject* objects, uint16_t count, const DrawnMaterial* materials,
                           uint16_t materialCount, std::vector<SceneCommand>& out) {
    out.clear();
    std::vector<DrawnMaterial> draws;
    std::vector<uint16_t> drawnObjects;  // the registered object of each draw
    std::vector<int32_t> drawnMatrices;  // and the matrix it is drawn through (-1: none)
    for (uint16_t k = 0; k < count; ++k) {
        const SceneObject& object = objects[k];
        if (object.drawsNothing) continue;
        draws.push_back(object.material < materialCount ? materials[object.material] : DrawnMaterial::unboundObject());
        drawnObjects.push_back(object.object < 0 ? k : static_cast<uint16_t>(object.object));
        drawnMatrices.push_back(object.matrix);
    }
    const std::vector<SceneCommand> states = planMaterialStates(draws, drawnObjects);
    // The calls come one per draw, in order: a draw through a matrix gets
    // its push before and its pop after.
    std::size_t draw = 0;
    for (const SceneCommand& command : states) {
        const int32_t matrix = command.op == SceneOp::callList && draw < drawnMatrices.size() ? drawnMatrices[draw++] : -1;
        if (matrix >= 0) out.push_back(SceneCommand::pushOf(static_cast<uint16_t>(matrix)));
        out.push_back(command);
        if (matrix >= 0) out.push_back(SceneCommand::of(SceneOp::popMatrix));
    }
}

void addLightCommands(std::vector<SceneCommand>& plan, SceneLightCommands which, uint16_t lightCount) {
    if (which == SceneLightCommands::directional) {
        plan.insert(plan.begin(), SceneCommand::setLightsOf(lightCount));
        return;
    }
    plan.insert(plan.begin(), SceneCommand::of(SceneOp::lightingOff));
    // The list leaves the lighting on, as the game set it before the call.
    auto end = plan.end();
    if (end != plan.begin() && (end - 1)->op == SceneOp::end) --end;
    plan.insert(end, SceneCommand::of(SceneOp::lightingOn));
}

}  // namespace vorla
