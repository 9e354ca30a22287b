// Material state changes of the scene list.
#include "gfx/material_state.h"

namespace vorla {

namespace {

MaterialStateCommand command(MaterialOp op) {
    MaterialStateCommand c;
    c.op = op;
    return c;
}

enum class RenderMode : uint8_t { opaque, cutOut, translucent };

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

MaterialOp renderOp(RenderMode mode) {
    switch (mode) {
        case RenderMode::translucent: return MaterialOp::renderTranslucent;
        case RenderMode::cutOut: return MaterialOp::renderCutOut;
        case RenderMode::opaque: break;
    }
    return MaterialOp::renderOpaque;
}

MaterialOp combinerOf(TextureFormat format) {
    switch (format) {
        case TextureFormat::i8:
        case TextureFormat::i4: return MaterialOp::combineIntensity;
        case TextureFormat::ia16:
        case TextureFormat::ia8:
        case TextureFormat::ia4: return MaterialOp::combineIntensityAlpha;
        default: return MaterialOp::combineTexel;
    }
}

}  // namespace

std::vector<MaterialStateCommand> planMaterialStates(const std::vector<DrawnMaterial>& draws) {
    std::vector<MaterialStateCommand> out;
    // 0x100 is no material index: the first object always sets its state.
    unsigned lastMaterial = 0x100;
    bool textureOn = false;
    bool lutOn = false;                    // the list is entered with the lookup off
    RenderMode mode = RenderMode::opaque;  // and in the opaque mode
    for (uint32_t i = 0; i < draws.size(); ++i) {
        const DrawnMaterial& m = draws[i];
        if (m.material != lastMaterial) {
            lastMaterial = m.material;
            out.push_back(command(MaterialOp::pipeSync));
            switch (m.kind) {
                case MaterialKind::textured: {
                    out.push_back(command(MaterialOp::textureOn));
                    const bool indexed = paletteFormat(m.load.format);
                    if (indexed != lutOn) {
                        out.push_back(command(indexed ? MaterialOp::lutRgba16 : MaterialOp::lutNone));
                        lutOn = indexed;
                    }
                    MaterialStateCommand load = command(MaterialOp::loadTexture);
                    load.material = m.material;
                    load.load = m.load;
                    if (indexed) {
                        load.op = MaterialOp::loadPalette;
                        out.push_back(load);
                        load.op = MaterialOp::loadTexture;
                    }
                    out.push_back(load);
                    out.push_back(command(combinerOf(m.load.format)));
                    break;
                }
                case MaterialKind::colour: {
                    out.push_back(command(MaterialOp::textureOff));
                    MaterialStateCommand prim = command(MaterialOp::primColour);
                    prim.r = m.r;
                    prim.g = m.g;
                    prim.b = m.b;
                    prim.a = m.alpha;
                    out.push_back(prim);
                    out.push_back(command(MaterialOp::combinePrimitive));
                    break;
                }
                case MaterialKind::unbound:
                    out.push_back(command(MaterialOp::textureOff));
                    out.push_back(command(MaterialOp::combineShade));
                    break;
            }
            textureOn = m.kind == MaterialKind::textured;
            const RenderMode wanted = renderModeOf(m);
            if (wanted != mode) {
                out.push_back(command(renderOp(wanted)));
                mode = wanted;
            }
        }
        MaterialStateCommand call = command(MaterialOp::drawObject);
        call.draw = i;
        out.push_back(call);
    }
    if (textureOn || lutOn || mode != RenderMode::opaque) {
        out.push_back(command(MaterialOp::pipeSync));
        if (textureOn) out.push_back(command(MaterialOp::textureOff));
        if (lutOn) out.push_back(command(MaterialOp::lutNone));
        if (mode != RenderMode::opaque) out.push_back(command(MaterialOp::renderOpaque));
    }
    out.push_back(command(MaterialOp::end));
    return out;
}

}  // namespace vorla
