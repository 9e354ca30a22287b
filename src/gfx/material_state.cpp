// Material state changes of the scene list.
#include "gfx/material_state.h"

namespace vorla {

namespace {

SceneCommand command(SceneOp op) { return SceneCommand::of(op); }

enum class RenderMode : uint8_t { opaque, cutOut, translucent };

// The order of the tests decides. An unbound object is opaque whatever its alpha, and a material
// alpha below 255 outranks the texture's own: a cut-out texture at alpha 200 comes out
// translucent. Only a textured material at 255 gets as far as its texels' alpha.
RenderMode renderModeOf(const DrawnMaterial& m) {
    if (m.kind == MaterialKind::unbound) return RenderMode::opaque;
    if (m.alpha < 255) return RenderMode::translucent;
    if (m.kind != MaterialKind::textured) return RenderMode::opaque;
    switch (m.textureAlpha) {
        case TextureAlpha::translucent: return RenderMode::translucent;
        case TextureAlpha::cutOut: return RenderMode::cutOut;
        case TextureAlpha::opaque: break;
    }
    return RenderMode::opaque;
}

SceneOp renderOp(RenderMode mode) {
    switch (mode) {
        case RenderMode::translucent: return SceneOp::renderTranslucent;
        case RenderMode::cutOut: return SceneOp::renderCutOut;
        case RenderMode::opaque: break;
    }
    return SceneOp::renderOpaque;
}

// The combiner of a texture's format; `primAlpha`: the alpha times the
// primitive's, which holds the material's own alpha.
SceneOp combinerOf(TextureFormat format, bool primAlpha) {
    // The intensity formats stand apart because their alpha comes from the shade or the primitive,
    // not from the texel. With `primAlpha` the IA formats share the combiner of the default case,
    // whose alpha is already texel times primitive.
    switch (format) {
        case TextureFormat::i8:
        case TextureFormat::i4: return primAlpha ? SceneOp::combineIntensityPrimAlpha : SceneOp::combineIntensity;
        case TextureFormat::ia16:
        case TextureFormat::ia8:
        case TextureFormat::ia4:
            return primAlpha ? SceneOp::combineTexelPrimAlpha : SceneOp::combineIntensityAlpha;
        default: return primAlpha ? SceneOp::combineTexelPrimAlpha : SceneOp::combineTexel;
    }
}

}  // namespace

// Walks the draws once, remembering what the list has set so far (material, texture, lookup,
// render mode), and writes a command for the lookup, a load or the render mode only where the next
// material differs from that.
std::vector<SceneCommand> planMaterialStates(const std::vector<DrawnMaterial>& draws,
                                             const std::vector<uint16_t>& calledObjects) {
    std::vector<SceneCommand> out;
    // 0x100 is no material index: the first object always sets its state.
    unsigned lastMaterial = 0x100;
    bool textureOn = false;
    SceneCommand loaded;  // the last texture load, in the memory while textureOn
    bool lutOn = false;                    // the list is entered with the lookup off
    RenderMode mode = RenderMode::opaque;  // and in the opaque mode
    for (uint32_t i = 0; i < draws.size(); ++i) {
        const DrawnMaterial& m = draws[i];
        // Only the index is compared, so draws in a row with one index must agree in their other
        // fields: the first one's state serves them all.
        if (m.material != lastMaterial) {
            lastMaterial = m.material;
            out.push_back(command(SceneOp::pipeSync));
            switch (m.kind) {
                case MaterialKind::textured: {
                    out.push_back(command(SceneOp::textureOn));
                    const bool indexed = paletteFormat(m.load.format);
                    // A colour or unbound material leaves the lookup as it stands, so `lutOn` can
                    // outlast the texture that needed it.
                    if (indexed != lutOn) {
                        out.push_back(command(indexed ? SceneOp::lutRgba16 : SceneOp::lutNone));
                        lutOn = indexed;
                    }
                    // Built from `array`, not `material`: materials 3 and 5 that both name array 3
                    // with the same load compare equal, and the second loads nothing. The palette
                    // load takes the same two arguments, so this one comparison covers it too.
                    const SceneCommand load = SceneCommand::loadOf(SceneOp::textureLoad, m.array, m.load);
                    // Another material of the same picture, loaded alike,
                    // finds it in the texture memory.
                    if (!textureOn || !(load == loaded)) {
                        if (indexed) out.push_back(SceneCommand::loadOf(SceneOp::paletteLoad, m.array, m.load));
                        out.push_back(load);
                        loaded = load;
                    }
                    const bool translucent = m.alpha < 255;
                    if (translucent) {
                        // The texels' colour as it is, the material's alpha
                        // in the primitive's.
                        SceneCommand prim = command(SceneOp::primColour);
                        prim.r = prim.g = prim.b = 255;
                        prim.a = m.alpha;
                        out.push_back(prim);
                    }
                    out.push_back(command(combinerOf(m.load.format, translucent)));
                    break;
                }
                case MaterialKind::colour: {
                    out.push_back(command(SceneOp::textureOff));
                    SceneCommand prim = command(SceneOp::primColour);
                    prim.r = m.r;
                    prim.g = m.g;
                    prim.b = m.b;
                    prim.a = m.alpha;
                    out.push_back(prim);
                    out.push_back(command(SceneOp::combinePrimitive));
                    break;
                }
                case MaterialKind::unbound:
                    out.push_back(command(SceneOp::textureOff));
                    out.push_back(command(SceneOp::combineShade));
                    break;
            }
            // Updated only after the switch, because the load test above needs the previous
            // material's value. Textured, colour, then the same texture again therefore loads
            // twice.
            textureOn = m.kind == MaterialKind::textured;
            // Relies on the pipe sync written at the start of this material's commands, so a mode
            // change needs none of its own.
            const RenderMode wanted = renderModeOf(m);
            if (wanted != mode) {
                out.push_back(command(renderOp(wanted)));
                mode = wanted;
            }
        }
        // With calledObjects {4} and two draws, the calls are to objects 4 and 1.
        out.push_back(SceneCommand::callOf(i < calledObjects.size() ? calledObjects[i] : static_cast<uint16_t>(i)));
    }
    // The three are tested separately because they can differ: a colour-indexed texture followed
    // by an opaque colour material ends with the texture off but the lookup on, and closes with
    // pipeSync, lutNone and end.
    if (textureOn || lutOn || mode != RenderMode::opaque) {
        out.push_back(command(SceneOp::pipeSync));
        if (textureOn) out.push_back(command(SceneOp::textureOff));
        if (lutOn) out.push_back(command(SceneOp::lutNone));
        if (mode != RenderMode::opaque) out.push_back(command(SceneOp::renderOpaque));
    }
    out.push_back(command(SceneOp::end));
    return out;
}

}  // namespace vorla
