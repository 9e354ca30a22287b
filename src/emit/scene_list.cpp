// The scene display list's text: the plan of gfx/scene_list.h formatted
// line by line.
#include "gfx/scene_list.h"

#include "emit/declarations.h"
#include "emit/emit.h"

namespace vorla {

void writeSceneCommand(TextWriter& out, const char* prefix, const SceneCommand& command, const char* materialName,
                       const char* objectName) {
    switch (command.op) {
    case SceneOp::textureLoad: {
        const TextureLoad& load = command.load;
        out.printf("gsDPLoadTextureBlock(Text_%s%s, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n\t\t", prefix, materialName);
        out.u32(load.width);
        out.put(',');
        out.u32(load.height);
        out.str(", 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n\t\t");
        out.u32(load.maskS);
        out.put(',');
        out.u32(load.maskT);
        out.printf(", %s, %s),\n", textureShiftText(load.shiftS), textureShiftText(load.shiftT));
        break;
    }
    case SceneOp::callList:
        out.printf("gsSPDisplayList(Vtx_%s%s_dl),\n", prefix, objectName);
        break;
    case SceneOp::end:
        out.str("gsSPEndDisplayList(),\n");
        break;
    case SceneOp::pipeSync:
        out.str("gsDPPipeSync(),\n");
        break;
    case SceneOp::textureOn:
        out.str("gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_ON),\n");
        break;
    case SceneOp::textureOff:
        out.str("gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_OFF),\n");
        break;
    case SceneOp::combineTexel:
        out.str("gsDPSetCombineMode(G_CC_MODULATERGBA, G_CC_MODULATERGBA),\n");
        break;
    case SceneOp::primColour:
        out.str("gsDPSetPrimColor(0, 0, ");
        out.u32(command.r);
        out.str(", ");
        out.u32(command.g);
        out.str(", ");
        out.u32(command.b);
        out.str(", ");
        out.u32(command.a);
        out.str("),\n");
        break;
    case SceneOp::combinePrimitive:
        // No named mode multiplies the primitive colour by the shade: the
        // inputs (PRIMITIVE - 0) x SHADE + 0, alpha the primitive's, in both
        // cycles.
        out.str("gsDPSetCombineLERP(PRIMITIVE, 0, SHADE, 0, 0, 0, 0, PRIMITIVE, "
                "PRIMITIVE, 0, SHADE, 0, 0, 0, 0, PRIMITIVE),\n");
        break;
    case SceneOp::combineShade:
        out.str("gsDPSetCombineMode(G_CC_SHADE, G_CC_SHADE),\n");
        break;
    case SceneOp::renderTranslucent:
        out.str("gsDPSetRenderMode(G_RM_AA_ZB_XLU_SURF, G_RM_AA_ZB_XLU_SURF2),\n");
        break;
    case SceneOp::renderOpaque:
        out.str("gsDPSetRenderMode(G_RM_AA_ZB_OPA_SURF, G_RM_AA_ZB_OPA_SURF2),\n");
        break;
    }
}

void emitSceneList(ConversionState& st, const std::vector<SceneCommand>& plan, const char* const* objectNames) {
    TextWriter& out = st.streams.output;
    out.printf("Gfx Wtx_%s%s_dl[] = {\n", st.options.prefix, st.options.outputBaseName);
    declareArray(st, "Gfx", "Wtx_", st.options.outputBaseName, "_dl");
    for (const SceneCommand& command : plan) {
        const char* materialName = command.op == SceneOp::textureLoad ? st.tables.materials[command.index].name : "";
        const char* objectName = command.op == SceneOp::callList ? objectNames[command.index] : "";
        writeSceneCommand(out, st.options.prefix, command, materialName, objectName);
    }
    out.str("};\n\n");
}

}  // namespace vorla
