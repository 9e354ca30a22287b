// The scene display list's text: the plan of gfx/scene_list.h formatted
// line by line.
#include "gfx/scene_list.h"

#include <cstdio>

#include "emit/emit.h"

namespace vorla {

// Turns one planned command into one list entry, ending in a comma and a newline, so that
// successive calls fill the inside of a Gfx initializer. It keeps nothing between calls; the order
// of the commands is decided by the plan. The switch has no default, so a SceneOp added without a
// case here would write nothing.
void writeSceneCommand(TextWriter& out, const char* prefix, const SceneCommand& command, const char* materialName,
                       const char* objectName) {
    switch (command.op) {
    case SceneOp::textureLoad: {
        const TextureLoad& load = command.load;
        const TextureFormatInfo& format = formatInfo(load.format);
        // 4-bit texels have a macro of their own, without the size.
        if (format.bits == 4) {
            // The macro's name already fixes the texel size, so only the image format is passed.
            // Text_, the prefix and the material name must spell the identifier the texel array is
            // defined under.
            out.printf("gsDPLoadTextureBlock_4b(Text_%s%s, %s,\n\t\t", prefix, materialName, format.imageFormat);
        } else {
            out.printf("gsDPLoadTextureBlock(Text_%s%s, %s, %s,\n\t\t", prefix, materialName, format.imageFormat,
                       format.imageSize);
        }
        // The arguments follow the macro's order: width, height, palette, repeat on S and T,
        // masks, shifts. A 32 by 64 texture with masks 5 and 6 gives "32,64, 0, ..." and then
        // "5,6, ...".
        out.u32(load.width);
        out.put(',');
        out.u32(load.height);
        // The same repeat on S and T.
        const char* const repeat = load.clamp ? (load.mirror ? "G_TX_CLAMP|G_TX_MIRROR" : "G_TX_CLAMP|G_TX_NOMIRROR")
                                              : (load.mirror ? "G_TX_WRAP|G_TX_MIRROR" : "G_TX_WRAP|G_TX_NOMIRROR");
        // The 0 is the palette number, which the paletteLoad case relies on. One repeat text
        // serves both axes: clamp false with mirror true writes G_TX_WRAP|G_TX_MIRROR twice.
        out.printf(", 0, %s, %s,\n\t\t", repeat, repeat);
        out.u32(load.maskS);
        out.put(',');
        out.u32(load.maskT);
        out.printf(", %s, %s),\n", textureShiftText(load.shiftS), textureShiftText(load.shiftT));
        break;
    }
    case SceneOp::paletteLoad:
        // Palette 0 of the upper half of the texture memory, where a 4-bit
        // texture's load (palette argument 0) looks its entries up.
        if (formatInfo(command.load.format).paletteEntries == 16) {
            out.printf("gsDPLoadTLUT_pal16(0, Tlut_%s%s),\n", prefix, materialName);
        } else {
            // This macro takes no palette number, because 256 entries fill the whole upper half of
            // the texture memory.
            out.printf("gsDPLoadTLUT_pal256(Tlut_%s%s),\n", prefix, materialName);
        }
        break;
    case SceneOp::lutRgba16:
        // Colour-indexed texels are looked up in the palette only while this mode is on. It stays
        // set until lutNone, so a plan has to switch it off before a texture that has no palette.
        out.str("gsDPSetTextureLUT(G_TT_RGBA16),\n");
        break;
    case SceneOp::lutNone:
        out.str("gsDPSetTextureLUT(G_TT_NONE),\n");
        break;
    case SceneOp::combineIntensity:
        out.str("gsDPSetCombineMode(G_CC_MODULATEI, G_CC_MODULATEI),\n");
        break;
    case SceneOp::combineIntensityAlpha:
        out.str("gsDPSetCombineMode(G_CC_MODULATEIA, G_CC_MODULATEIA),\n");
        break;
    case SceneOp::renderCutOut:
        // The two arguments are the modes of the first and the second cycle, as in the other
        // render mode cases.
        out.str("gsDPSetRenderMode(G_RM_AA_ZB_TEX_EDGE, G_RM_AA_ZB_TEX_EDGE2),\n");
        break;
    case SceneOp::callList:
        // Must spell the name writeObjectList defines: object "box" with prefix "l1_" is called as
        // Vtx_l1_box_dl.
        out.printf("gsSPDisplayList(Vtx_%s%s_dl),\n", prefix, objectName);
        break;
    case SceneOp::end:
        out.str("gsSPEndDisplayList(),\n");
        break;
    // G_MTX_PUSH saves the current modelview matrix before G_MTX_MUL multiplies this one onto it.
    // Each push needs a popMatrix after the objects drawn through it, or the matrix would also
    // move what follows and the stack would grow.
    case SceneOp::pushMatrix:
        // objectName: the matrix array's identifier.
        out.printf("gsSPMatrix(&%s[%u], G_MTX_MODELVIEW | G_MTX_MUL | G_MTX_PUSH),\n", objectName,
                   static_cast<unsigned>(command.matrix));
        break;
    case SceneOp::popMatrix:
        out.str("gsSPPopMatrix(G_MTX_MODELVIEW),\n");
        break;
    case SceneOp::pipeSync:
        // The display processor has to finish the primitives under way before its modes change,
        // otherwise they could be drawn partly with the new ones.
        out.str("gsDPPipeSync(),\n");
        break;
    case SceneOp::textureOn:
        // Differs from textureOff in the last argument alone; the scales and the tile are the
        // same.
        out.str("gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_ON),\n");
        break;
    case SceneOp::textureOff:
        out.str("gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_OFF),\n");
        break;
    case SceneOp::combineTexel:
        out.str("gsDPSetCombineMode(G_CC_MODULATERGBA, G_CC_MODULATERGBA),\n");
        break;
    case SceneOp::primColour:
        // The two zeros are the macro's level of detail arguments, which come before the colour.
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
    case SceneOp::combineTexelPrimAlpha:
        // G_CC_MODULATERGBA's colour, (TEXEL0 - 0) x SHADE + 0, with the
        // alpha (TEXEL0 - 0) x PRIMITIVE + 0, in both cycles.
        out.str("gsDPSetCombineLERP(TEXEL0, 0, SHADE, 0, TEXEL0, 0, PRIMITIVE, 0, "
                "TEXEL0, 0, SHADE, 0, TEXEL0, 0, PRIMITIVE, 0),\n");
        break;
    case SceneOp::combineIntensityPrimAlpha:
        // G_CC_MODULATEI's colour with the primitive's alpha in place of
        // the shade's, in both cycles.
        out.str("gsDPSetCombineLERP(TEXEL0, 0, SHADE, 0, 0, 0, 0, PRIMITIVE, "
                "TEXEL0, 0, SHADE, 0, 0, 0, 0, PRIMITIVE),\n");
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
    case SceneOp::setLights:
        // The count is part of the macro's name and must equal the n of the Lights<n> variable
        // that writeLightsArray defines. Here objectName carries the output's base name, so that
        // both spell the same identifier.
        out.printf("gsSPSetLights%u(Lights_%s%s),\n", static_cast<unsigned>(command.lightCount), prefix, objectName);
        break;
    case SceneOp::lightingOff:
        // Clears this one bit and leaves the other geometry modes as they were, so lightingOn can
        // restore it without naming them again.
        out.str("gsSPClearGeometryMode(G_LIGHTING),\n");
        break;
    case SceneOp::lightingOn:
        out.str("gsSPSetGeometryMode(G_LIGHTING),\n");
        break;
    }
}

void writeLightsArray(TextWriter& out, const char* prefix, const char* baseName, const DirectionalLights& lights) {
    // Counts the directional lights only; the ambient colour is not among them. Two lights give
    // "Lights2 ... = gdSPDefLights2(" followed by three colours.
    const unsigned n = static_cast<unsigned>(lights.lights.size());
    out.printf("Lights%u Lights_%s%s = gdSPDefLights%u(\n\t", n, prefix, baseName, n);
    auto colour = [&out](const LightColour& c) {
        out.u32(c.r);
        out.str(", ");
        out.u32(c.g);
        out.str(", ");
        out.u32(c.b);
    };
    // The ambient colour has to come first, as the macro expects it. Each light then begins with
    // the comma that ends the entry before it, so none is left before the closing bracket.
    colour(lights.ambient);
    for (const DirectionalLight& light : lights.lights) {
        out.str(",\n\t");
        colour(light.colour);
        out.printf(", %d, %d, %d", light.direction.x, light.direction.y, light.direction.z);
    }
    out.str(");\n\n");
}

void emitLightsArray(CFileWriter& file, const DirectionalLights& lights) {
    writeLightsArray(file.output(), file.prefix(), file.baseName(), lights);
    char type[16];
    // The type name depends on the number of lights, so it is built here to match the one in the
    // definition: two lights declare "extern Lights2 Lights_<prefix><base name>;".
    std::snprintf(type, sizeof type, "Lights%u", static_cast<unsigned>(lights.lights.size()));
    file.declareVariable(type, "Lights_", file.baseName());
}

// Writes the whole scene list, looking up for each command the name its text needs. An empty plan
// still gives an opened and closed array, without an end command, since that too has to come from
// the plan.
void emitSceneList(CFileWriter& file, const std::vector<SceneCommand>& plan, const char* const* materialNames,
                   const char* const* objectNames, const char* matrixName) {
    TextWriter& out = file.output();
    out.printf("Gfx Wtx_%s%s_dl[] = {\n", file.prefix(), file.baseName());
    file.declareArray("Gfx", "Wtx_", file.baseName(), "_dl");
    for (const SceneCommand& command : plan) {
        // command.material is used as an index only for the two loads that name a material; other
        // commands get an empty name and never touch the table.
        const bool namesMaterial = command.op == SceneOp::textureLoad || command.op == SceneOp::paletteLoad;
        const char* materialName = namesMaterial ? materialNames[command.material] : "";
        // One parameter of writeSceneCommand serves three kinds of name, so the command decides
        // here which is passed: an object, the base name for the lights, or the matrix array. The
        // prefix is not added to the matrix name, which must be complete.
        const char* objectName = command.op == SceneOp::callList     ? objectNames[command.object]
                                 : command.op == SceneOp::setLights  ? file.baseName()
                                 : command.op == SceneOp::pushMatrix ? matrixName
                                                                     : "";
        writeSceneCommand(out, file.prefix(), command, materialName, objectName);
    }
    out.str("};\n\n");
}

}  // namespace vorla
