// Material state changes of the scene list.
#include "gfx/material_state.h"

namespace vorla {

namespace {

MaterialStateCommand command(MaterialOp op) {
    MaterialStateCommand c;
    c.op = op;
    return c;
}

}  // namespace

std::vector<MaterialStateCommand> planMaterialStates(const std::vector<DrawnMaterial>& draws) {
    std::vector<MaterialStateCommand> out;
    // 0x100 is no material index: the first object always sets its state.
    unsigned lastMaterial = 0x100;
    bool textureOn = false;
    bool translucent = false;  // the list is entered in the opaque mode
    for (uint32_t i = 0; i < draws.size(); ++i) {
        const DrawnMaterial& m = draws[i];
        if (m.material != lastMaterial) {
            lastMaterial = m.material;
            out.push_back(command(MaterialOp::pipeSync));
            switch (m.kind) {
                case MaterialKind::textured: {
                    out.push_back(command(MaterialOp::textureOn));
                    MaterialStateCommand load = command(MaterialOp::loadTexture);
                    load.material = m.material;
                    load.load = m.load;
                    out.push_back(load);
                    out.push_back(command(MaterialOp::combineTexel));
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
            const bool wantTranslucent = m.kind != MaterialKind::unbound && m.alpha < 255;
            if (wantTranslucent != translucent) {
                out.push_back(command(wantTranslucent ? MaterialOp::renderTranslucent : MaterialOp::renderOpaque));
                translucent = wantTranslucent;
            }
        }
        MaterialStateCommand call = command(MaterialOp::drawObject);
        call.draw = i;
        out.push_back(call);
    }
    if (textureOn || translucent) {
        out.push_back(command(MaterialOp::pipeSync));
        if (textureOn) out.push_back(command(MaterialOp::textureOff));
        if (translucent) out.push_back(command(MaterialOp::renderOpaque));
    }
    out.push_back(command(MaterialOp::end));
    return out;
}

}  // namespace vorla
