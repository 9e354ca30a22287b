// The primitive-colour combiner has no named mode of its own: it is written
// with its inputs, (PRIMITIVE - 0) x SHADE + 0 for the colour and the
// primitive's alpha, the same in both cycles.
#include "emit/material_state_text.h"

namespace vorla {

namespace {

// A texture coordinate shift; no shift is written as the library's name
// for it, as the scene list has always written it.
void writeShift(TextWriter& out, uint8_t shift) {
    if (shift == 0) {
        out.lit("G_TX_NOLOD");
    } else {
        out.u32(shift);
    }
}

// A name that the caller did not give is written as nothing.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void writeMaterialStateLine(TextWriter& out, const MaterialStateCommand& c, const char* prefix,
                            const char* materialName, const char* objectName) {
    switch (c.op) {
        case MaterialOp::pipeSync:
            out.lit("gsDPPipeSync(),\n");
            break;
        case MaterialOp::textureOn:
            out.lit("gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_ON),\n");
            break;
        case MaterialOp::textureOff:
            out.lit("gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_OFF),\n");
            break;
        case MaterialOp::loadTexture:
            out.lit("gsDPLoadTextureBlock(Text_");
            out.str(orEmpty(prefix));
            out.str(orEmpty(materialName));
            out.lit(", G_IM_FMT_RGBA, G_IM_SIZ_16b,\n\t\t");
            out.u32(c.load.width);
            out.put(',');
            out.u32(c.load.height);
            out.lit(", 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n\t\t");
            out.u32(c.load.maskS);
            out.put(',');
            out.u32(c.load.maskT);
            out.lit(", ");
            writeShift(out, c.load.shiftS);
            out.lit(", ");
            writeShift(out, c.load.shiftT);
            out.lit("),\n");
            break;
        case MaterialOp::combineTexel:
            out.lit("gsDPSetCombineMode(G_CC_MODULATERGBA, G_CC_MODULATERGBA),\n");
            break;
        case MaterialOp::primColour:
            out.lit("gsDPSetPrimColor(0, 0, ");
            out.u32(c.r);
            out.lit(", ");
            out.u32(c.g);
            out.lit(", ");
            out.u32(c.b);
            out.lit(", ");
            out.u32(c.a);
            out.lit("),\n");
            break;
        case MaterialOp::combinePrimitive:
            out.lit("gsDPSetCombineLERP(PRIMITIVE, 0, SHADE, 0, 0, 0, 0, PRIMITIVE, "
                    "PRIMITIVE, 0, SHADE, 0, 0, 0, 0, PRIMITIVE),\n");
            break;
        case MaterialOp::combineShade:
            out.lit("gsDPSetCombineMode(G_CC_SHADE, G_CC_SHADE),\n");
            break;
        case MaterialOp::renderTranslucent:
            out.lit("gsDPSetRenderMode(G_RM_AA_ZB_XLU_SURF, G_RM_AA_ZB_XLU_SURF2),\n");
            break;
        case MaterialOp::renderOpaque:
            out.lit("gsDPSetRenderMode(G_RM_AA_ZB_OPA_SURF, G_RM_AA_ZB_OPA_SURF2),\n");
            break;
        case MaterialOp::drawObject:
            out.lit("gsSPDisplayList(Vtx_");
            out.str(orEmpty(prefix));
            out.str(orEmpty(objectName));
            out.lit("_dl),\n");
            break;
        case MaterialOp::end:
            out.lit("gsSPEndDisplayList(),\n");
            break;
    }
}

}  // namespace vorla
