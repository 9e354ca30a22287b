/*
 * Replays a recorded scene list into what the preview draws: lights, loaded textures and painted
 * triangles. buildPreviewScene runs the walk from the header, which feeds commands in list order
 * through applyStateCommand into one ListDrawState; when a list call comes up, paintTriangle turns
 * the state at that moment into the object's paint. Order therefore matters: a state command
 * affects only the objects called after it. placedVertex is applied later, when a corner's
 * position is needed, so the stored triangles keep their untransformed entries.
 */
#include "preview/converted_scene.h"

#include <cmath>

namespace vorla {

// The whole list is scanned for a setLights, even past an end command. Without one, the result
// keeps sceneLights false and an empty light list.
PreviewLights previewLightsOf(const SceneRecord& record) {
    PreviewLights out;
    bool set = false;
    for (const SceneCommand& command : record.sceneList) set = set || command.op == SceneOp::setLights;
    if (!set) return out;
    out.sceneLights = true;
    const LightColour& a = record.lights.ambient;
    out.ambient = PreviewColour{a.r / 255.0f, a.g / 255.0f, a.b / 255.0f};
    for (const DirectionalLight& light : record.lights.lights) {
        PreviewLight l;
        const float x = light.direction.x, y = light.direction.y, z = light.direction.z;
        const float length = std::sqrt(x * x + y * y + z * z);
        // A zero direction would divide by zero, so it stays (0, 0, 0), yet the light is still
        // appended with its colour. Direction (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
        if (length > 0.0f) {
            l.x = x / length;
            l.y = y / length;
            l.z = z / length;
        }
        l.r = light.colour.r / 255.0f;
        l.g = light.colour.g / 255.0f;
        l.b = light.colour.b / 255.0f;
        out.lights.push_back(l);
    }
    return out;
}

LoadedTexture loadedTexture(const SceneRecord& record, const SceneCommand& command) {
    LoadedTexture texture;
    texture.load = command.load;
    // The pointer aims into record.textures, so that vector must not be resized while the result
    // is in use. An index out of range leaves it null, which reads as texels 0.
    if (command.material < record.textures.size()) texture.texels = &record.textures[command.material];
    return texture;
}

// The result steers the walk: true moves on to the next command, false lets a list call go on to
// draw its object.
[[nodiscard]] bool applyStateCommand(const SceneCommand& command, ListDrawState& state) {
    switch (command.op) {
    case SceneOp::callList:
    case SceneOp::end: return false;
    case SceneOp::pushMatrix:
    case SceneOp::popMatrix: break;  // the walk keeps the matrix
    // The walk appends the texture before it calls this, so once the flag is set there is a last
    // texture to index.
    case SceneOp::textureLoad: state.textureLoaded = true; break;
    case SceneOp::pipeSync: break;
    case SceneOp::textureOn: state.textureOn = true; break;
    case SceneOp::textureOff: state.textureOn = false; break;
    case SceneOp::combineTexel: state.combiner = PreviewCombiner::texel; break;
    case SceneOp::combinePrimitive: state.combiner = PreviewCombiner::primitive; break;
    case SceneOp::combineShade: state.combiner = PreviewCombiner::shade; break;
    case SceneOp::primColour:
        state.primColour = ColourRgb{command.r, command.g, command.b};
        state.primAlpha = command.a;
        break;
    case SceneOp::renderTranslucent: state.renderMode = PreviewRenderMode::translucent; break;
    case SceneOp::renderOpaque: state.renderMode = PreviewRenderMode::opaque; break;
    case SceneOp::renderCutOut: state.renderMode = PreviewRenderMode::cutOut; break;
    case SceneOp::lutRgba16:
    case SceneOp::lutNone:
    case SceneOp::paletteLoad:
    case SceneOp::setLights: break;
    case SceneOp::lightingOff: state.lighting = false; break;
    case SceneOp::lightingOn: state.lighting = true; break;
    case SceneOp::combineIntensity: state.combiner = PreviewCombiner::intensity; break;
    case SceneOp::combineIntensityAlpha: state.combiner = PreviewCombiner::texel; break;
    case SceneOp::combineTexelPrimAlpha: state.combiner = PreviewCombiner::texelPrimAlpha; break;
    case SceneOp::combineIntensityPrimAlpha: state.combiner = PreviewCombiner::intensityPrimAlpha; break;
    }
    return true;
}

// The walk reuses one triangle for successive objects, so each paint field is reset here first.
// The vertices and the pose are left alone; the walk sets those itself.
void paintTriangle(const ListDrawState& state, uint32_t texture, PreviewTriangle& triangle) {
    triangle.paint = Paint::unbound;
    triangle.texture = 0;
    triangle.colour = ColourRgb{};
    triangle.alpha = 255;
    triangle.texelAlpha = false;
    triangle.renderMode = state.renderMode;
    triangle.lit = state.lighting;
    switch (state.combiner) {
    case PreviewCombiner::unset:
    case PreviewCombiner::texel:
    case PreviewCombiner::intensity:
    case PreviewCombiner::texelPrimAlpha:
    case PreviewCombiner::intensityPrimAlpha: {
        const bool intensity = state.combiner == PreviewCombiner::intensity ||
                               state.combiner == PreviewCombiner::intensityPrimAlpha;
        if (state.textureOn) triangle.paint = state.textureLoaded ? Paint::texture : Paint::blankTexels;
        // Depends on the paint chosen just above: with the texture off there is no texel alpha to
        // multiply by. With texelPrimAlpha, a loaded texture and primAlpha 128, the triangle gets
        // alpha 128 and texelAlpha true, so a texel of alpha 255 ends at 128.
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

PlacedVertex placedVertex(const PreviewTriangle& paint, const VertexEntry& e) {
    PlacedVertex out;
    // The stored normal is the fallback that remains if the matrix gives no usable direction
    // below.
    out.nx = e.nx;
    out.ny = e.ny;
    out.nz = e.nz;
    if (!paint.posed) {
        out.x = e.x;
        out.y = e.y;
        out.z = e.z;
        return out;
    }
    const Mat4& m = paint.pose;
    const Vec3d p = transformPoint(m, Vec3d{static_cast<double>(e.x), static_cast<double>(e.y), static_cast<double>(e.z)});
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
    // The console lights a vertex in the object's own frame, with the light
    // turned back by the matrix and made unit length: under a turn and an
    // even scale, the stored normal turned with the object, its length as
    // stored.
    const double sx = e.nx, sy = e.ny, sz = e.nz;
    // Only the upper 3 x 3 part is used: a normal is a direction, so the translation in column 3
    // must not shift it.
    const double nx = m.m[0][0] * sx + m.m[0][1] * sy + m.m[0][2] * sz;
    const double ny = m.m[1][0] * sx + m.m[1][1] * sy + m.m[1][2] * sz;
    const double nz = m.m[2][0] * sx + m.m[2][1] * sy + m.m[2][2] * sz;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    const double stored = std::sqrt(sx * sx + sy * sy + sz * sz);
    // Rescaling by stored / length undoes the matrix's scale: normal (0, 127, 0) under a scale of
    // 2 becomes (0, 254, 0), and 254 * 127 / 254 gives 127 again. A length of zero or one that is
    // not finite would spoil the division, so the stored normal stays.
    if (length > 0.0 && std::isfinite(length)) {
        out.nx = static_cast<float>(nx * stored / length);
        out.ny = static_cast<float>(ny * stored / length);
        out.nz = static_cast<float>(nz * stored / length);
    }
    return out;
}

void buildPreviewScene(const SceneRecord& record, PreviewScene& out) {
    // Clearing first lets a scene be reused without keeping triangles or textures of an earlier
    // record.
    out = PreviewScene{};
    out.lights = previewLightsOf(record);
    // The callback must copy the triangle, since the walk overwrites the same one for the next
    // three corners.
    walkSceneList(record, out.textures, [&out](const PreviewTriangle& triangle) { out.triangles.push_back(triangle); });
    out.waypoints = record.waypoints;
}

}  // namespace vorla
