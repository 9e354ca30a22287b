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
    for (uint16_t k = 0; k < count; ++k) {
        const SceneObject& object = objects[k];
        if (object.drawsNothing) continue;
        draws.push_back(object.material < materialCount ? materials[object.material] : DrawnMaterial::unboundObject());
        drawnObjects.push_back(k);
    }
    out = planMaterialStates(draws, drawnObjects);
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
