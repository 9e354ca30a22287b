/*
 * Two planners turn the registered objects into a flat vector of commands, passing over waypoints
 * while each call keeps its object's registration index. The plain planner decides texture loads
 * itself by remembering the last material loaded. The other hands the drawn objects' materials to
 * planMaterialStates and translates each command it gets back through sceneCommandOf, which needs
 * a table from draw number to registration index because draws are counted without the waypoints.
 */
#include "gfx/scene_list.h"

namespace vorla {

void planSceneList(const SceneObject* objects, uint16_t count, const TextureSize* materialSizes,
                   uint16_t materialCount, std::vector<SceneCommand>& out) {
    out.clear();
    // Larger than any uint8_t, so the first valid material compares unequal and gets its load;
    // starting from 0 would lose the load of material 0.
    constexpr uint32_t kNothingLoaded = 0x10000;  // no material index
    uint32_t lastLoaded = kNothingLoaded;
    for (uint16_t k = 0; k < count; ++k) {
        const SceneObject& object = objects[k];
        if (object.waypoint) continue;
        const uint8_t m = object.material;
        // An object without a valid material leaves lastLoaded alone: materials 3, none, 3 give
        // one load and three calls.
        if (m < materialCount && m != lastLoaded) {
            out.push_back(SceneCommand{SceneOp::textureLoad, m, textureLoad(materialSizes[m])});
            lastLoaded = m;
        }
        out.push_back(SceneCommand{SceneOp::callList, k, TextureLoad{}});
    }
    out.push_back(SceneCommand{SceneOp::end, 0, TextureLoad{}});
}

SceneCommand sceneCommandOf(const MaterialStateCommand& command, const uint16_t* drawnObjects) {
    // The operand fields keep these defaults for every op whose case sets only the op.
    SceneCommand c{SceneOp::end, 0, TextureLoad{}};
    switch (command.op) {
    case MaterialOp::pipeSync: c.op = SceneOp::pipeSync; break;
    case MaterialOp::textureOn: c.op = SceneOp::textureOn; break;
    case MaterialOp::textureOff: c.op = SceneOp::textureOff; break;
    case MaterialOp::loadTexture:
        c.op = SceneOp::textureLoad;
        c.index = command.material;
        c.load = command.load;
        break;
    case MaterialOp::lutRgba16: c.op = SceneOp::lutRgba16; break;
    case MaterialOp::lutNone: c.op = SceneOp::lutNone; break;
    case MaterialOp::loadPalette:
        c.op = SceneOp::paletteLoad;
        c.index = command.material;
        c.load = command.load;
        break;
    case MaterialOp::combineTexel: c.op = SceneOp::combineTexel; break;
    case MaterialOp::combineIntensity: c.op = SceneOp::combineIntensity; break;
    case MaterialOp::combineIntensityAlpha: c.op = SceneOp::combineIntensityAlpha; break;
    case MaterialOp::primColour:
        c.op = SceneOp::primColour;
        c.r = command.r;
        c.g = command.g;
        c.b = command.b;
        c.a = command.a;
        break;
    case MaterialOp::combinePrimitive: c.op = SceneOp::combinePrimitive; break;
    case MaterialOp::combineShade: c.op = SceneOp::combineShade; break;
    case MaterialOp::renderTranslucent: c.op = SceneOp::renderTranslucent; break;
    case MaterialOp::renderOpaque: c.op = SceneOp::renderOpaque; break;
    case MaterialOp::renderCutOut: c.op = SceneOp::renderCutOut; break;
    case MaterialOp::drawObject:
        c.op = SceneOp::callList;
        c.index = drawnObjects != nullptr ? drawnObjects[command.draw] : 0;
        break;
    case MaterialOp::end: c.op = SceneOp::end; break;
    }
    return c;
}

void planMaterialSceneList(const SceneObject* objects, uint16_t count, const DrawnMaterial* materials,
                           uint16_t materialCount, std::vector<SceneCommand>& out) {
    out.clear();
    std::vector<DrawnMaterial> draws;
    std::vector<uint16_t> drawnObjects;  // the registered object of each draw
    for (uint16_t k = 0; k < count; ++k) {
        const SceneObject& object = objects[k];
        if (object.waypoint) continue;
        // Both vectors grow together, so one draw number indexes either. With a waypoint at 0 and
        // meshes at 1 and 2, drawnObjects is {1, 2} and draw 1 calls object 2.
        draws.push_back(object.material < materialCount ? materials[object.material] : DrawnMaterial::unboundObject());
        drawnObjects.push_back(k);
    }
    for (const MaterialStateCommand& command : planMaterialStates(draws)) {
        // With nothing drawn, data() may be null, which sceneCommandOf accepts.
        out.push_back(sceneCommandOf(command, drawnObjects.data()));
    }
}

}  // namespace vorla
