// The material state commands written as list lines, and a scene list of
// every kind of material compiled against the graphics stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emit/emit.h"
#include "gfx/material_state.h"
#include "generated_c.h"
#include "test_util.h"

namespace {

using vorla::DrawnMaterial;
using vorla::SceneCommand;
using vorla::SceneOp;
using vorla::TextureLoad;

// Fields other than the op keep their defaults, so a case built from this alone prints the default
// load or ignores the remaining fields.
SceneCommand op(SceneOp o) {
    SceneCommand c;
    c.op = o;
    return c;
}

// Prefix, material and object are fixed for every case, which is why the expected texts below name
// Text_pWood, Tlut_pWood or Vtx_pBox_dl. A command that refers to neither prints the same text
// whatever names are passed.
std::string line(const SceneCommand& c) {
    return testutil::captureWriter(
        [&](vorla::TextWriter& w) { vorla::writeSceneCommand(w, "p", c, "Wood", "Box"); });
}

TEST(MaterialStateText, OneLinePerCommand) {
    SceneCommand load = op(SceneOp::textureLoad);
    SceneCommand wide = op(SceneOp::textureLoad);
    // Set by hand rather than through textureLoad, with six values that cannot be confused when
    // printed: width and height, then the two masks, then the two shifts. The masks are powers of
    // two: 2^8 is 256 and 2^3 is 8.
    wide.load = TextureLoad{256, 8, 8, 3, 1, 2};
    // Masks and shifts come from textureLoad here, so these cases check its arithmetic as well as
    // the writer. A 64x64 texture gives masks 6,6 and shifts 15,15, where a shift of 15 doubles
    // the coordinate; 32x32 gives masks 5,5 and no shift.
    const auto formatted = [](SceneOp o, vorla::TextureSize size, vorla::TextureFormat format) {
        SceneCommand c = op(o);
        c.load = vorla::textureLoad(size, format);
        return c;
    };
    const SceneCommand ci4 = formatted(SceneOp::textureLoad, {64, 64}, vorla::TextureFormat::ci4);
    const SceneCommand ia8 = formatted(SceneOp::textureLoad, {64, 64}, vorla::TextureFormat::ia8);
    const SceneCommand rgba32 = formatted(SceneOp::textureLoad, {32, 32}, vorla::TextureFormat::rgba32);
    // Only the format picks the palette macro: ci4 has 16 colours and ci8 has 256. The texture
    // size given here leaves no trace in the expected line.
    const SceneCommand pal16 = formatted(SceneOp::paletteLoad, {64, 64}, vorla::TextureFormat::ci4);
    const SceneCommand pal256 = formatted(SceneOp::paletteLoad, {32, 64}, vorla::TextureFormat::ci8);
    SceneCommand prim = op(SceneOp::primColour);
    // The four channels differ from each other, so a swapped pair shows up in the text. The two
    // zeros printed before them belong to the macro and not to the colour.
    prim.r = 255;
    prim.g = 0;
    prim.b = 7;
    prim.a = 128;
    const struct {
        SceneCommand command;
        const char* text;
    } cases[] = {
        {op(SceneOp::pipeSync), "gsDPPipeSync(),\n"},
        {op(SceneOp::textureOn), "gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_ON),\n"},
        {op(SceneOp::textureOff), "gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_OFF),\n"},
        // The default block is the load the scene list has always written.
        {load,
         "gsDPLoadTextureBlock(Text_pWood, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n"
         "\t\t32,32, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
         "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        {wide,
         "gsDPLoadTextureBlock(Text_pWood, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n"
         "\t\t256,8, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
         "\t\t8,3, 1, 2),\n"},
        {ci4,
         "gsDPLoadTextureBlock_4b(Text_pWood, G_IM_FMT_CI,\n"
         "\t\t64,64, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
         "\t\t6,6, 15, 15),\n"},
        {ia8,
         "gsDPLoadTextureBlock(Text_pWood, G_IM_FMT_IA, G_IM_SIZ_8b,\n"
         "\t\t64,64, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
         "\t\t6,6, 15, 15),\n"},
        {rgba32,
         "gsDPLoadTextureBlock(Text_pWood, G_IM_FMT_RGBA, G_IM_SIZ_32b,\n"
         "\t\t32,32, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
         "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        {pal16, "gsDPLoadTLUT_pal16(0, Tlut_pWood),\n"},
        {pal256, "gsDPLoadTLUT_pal256(Tlut_pWood),\n"},
        {op(SceneOp::lutRgba16), "gsDPSetTextureLUT(G_TT_RGBA16),\n"},
        {op(SceneOp::lutNone), "gsDPSetTextureLUT(G_TT_NONE),\n"},
        {op(SceneOp::combineIntensity), "gsDPSetCombineMode(G_CC_MODULATEI, G_CC_MODULATEI),\n"},
        {op(SceneOp::combineIntensityAlpha), "gsDPSetCombineMode(G_CC_MODULATEIA, G_CC_MODULATEIA),\n"},
        {op(SceneOp::renderCutOut), "gsDPSetRenderMode(G_RM_AA_ZB_TEX_EDGE, G_RM_AA_ZB_TEX_EDGE2),\n"},
        {op(SceneOp::combineTexel), "gsDPSetCombineMode(G_CC_MODULATERGBA, G_CC_MODULATERGBA),\n"},
        {prim, "gsDPSetPrimColor(0, 0, 255, 0, 7, 128),\n"},
        {op(SceneOp::combinePrimitive),
         "gsDPSetCombineLERP(PRIMITIVE, 0, SHADE, 0, 0, 0, 0, PRIMITIVE, PRIMITIVE, 0, SHADE, 0, 0, 0, 0, "
         "PRIMITIVE),\n"},
        {op(SceneOp::combineTexelPrimAlpha),
         "gsDPSetCombineLERP(TEXEL0, 0, SHADE, 0, TEXEL0, 0, PRIMITIVE, 0, TEXEL0, 0, SHADE, 0, TEXEL0, 0, "
         "PRIMITIVE, 0),\n"},
        {op(SceneOp::combineIntensityPrimAlpha),
         "gsDPSetCombineLERP(TEXEL0, 0, SHADE, 0, 0, 0, 0, PRIMITIVE, TEXEL0, 0, SHADE, 0, 0, 0, 0, "
         "PRIMITIVE),\n"},
        {op(SceneOp::combineShade), "gsDPSetCombineMode(G_CC_SHADE, G_CC_SHADE),\n"},
        {op(SceneOp::renderTranslucent), "gsDPSetRenderMode(G_RM_AA_ZB_XLU_SURF, G_RM_AA_ZB_XLU_SURF2),\n"},
        {op(SceneOp::renderOpaque), "gsDPSetRenderMode(G_RM_AA_ZB_OPA_SURF, G_RM_AA_ZB_OPA_SURF2),\n"},
        {op(SceneOp::callList), "gsSPDisplayList(Vtx_pBox_dl),\n"},
        {op(SceneOp::end), "gsSPEndDisplayList(),\n"},
    };
    // The comparison is exact, down to the tabs, the trailing comma and the newline. The comma
    // matters because each line becomes one element of a Gfx array initialiser.
    for (const auto& c : cases) EXPECT_EQ(line(c.command), c.text);
}

// A file with one object of each kind of material, its scene list planned
// and written by the code under test, the rest written here.
std::string sceneFile(const std::string& extraLine = "") {
    using vorla::TextureAlpha;
    using vorla::TextureFormat;
    // Objects, materials and draws run in parallel: draw i uses material i and object i. Lamp has
    // an empty material name because its draw is unbound, so no load may ask for it. A thirteenth
    // entry needs a row in all three, a wider bound in the writing loop below and a new count in
    // the compile test.
    const char* objects[] = {"Box", "Ball", "Pane", "Lamp", "Wall", "Leaf", "Sign", "Rock", "Fog", "Sky", "Ice", "Veil"};
    const char* materials[] = {"Wood",  "Red",  "Glass",  "",      "Brick", "Leaves",
                               "Paint", "Stone", "Mist", "Clouds", "Frost", "Gauze"};
    const auto load = [](uint32_t w, uint32_t h, TextureFormat f) { return vorla::textureLoad({w, h}, f); };
    // The first argument is the material's index in the names above. The order is kept by the
    // planner's input, and each draw needs a different set of states from its neighbours: opaque,
    // cut out, translucent, palette, plain colour or none.
    const std::vector<DrawnMaterial> draws = {
        DrawnMaterial::textured(0, TextureLoad{}),
        DrawnMaterial::colour(1, 200, 0, 0),
        DrawnMaterial::colour(2, 10, 10, 60, 128),
        DrawnMaterial::unboundObject(),
        DrawnMaterial::textured(4, TextureLoad{64, 32, 6, 5, 0, 0}),
        DrawnMaterial::textured(5, load(64, 64, TextureFormat::ci4), 255, TextureAlpha::cutOut),
        DrawnMaterial::textured(6, load(32, 64, TextureFormat::ci8)),
        DrawnMaterial::textured(7, load(128, 64, TextureFormat::i4)),
        DrawnMaterial::textured(8, load(64, 32, TextureFormat::ia16), 255, TextureAlpha::translucent),
        DrawnMaterial::textured(9, load(32, 32, TextureFormat::rgba32)),
        // Textured under a material's own transparency.
        DrawnMaterial::textured(10, load(32, 32, TextureFormat::rgba16), 128),
        DrawnMaterial::textured(11, load(32, 32, TextureFormat::i8), 64),
    };
    // Element type and length have to agree with each load, as the compile checks them. Brick is
    // 64x32, so 2048 shorts; Leaves is 64x64 at 4 bits, so 4096 / 2 = 2048 bytes with 16 palette
    // entries; Stone is 128x64 at 4 bits, so 4096 bytes. Red and Glass are plain colours and get
    // no array.
    std::string text =
        "unsigned short Text_pWood[1024];\nunsigned short Text_pBrick[2048];\n"
        "unsigned char Text_pLeaves[2048];\nunsigned short Tlut_pLeaves[16];\n"
        "unsigned char Text_pPaint[2048];\nunsigned short Tlut_pPaint[256];\n"
        "unsigned char Text_pStone[4096];\nunsigned short Text_pMist[2048];\nunsigned int Text_pClouds[1024];\n"
        "unsigned short Text_pFrost[1024];\nunsigned char Text_pGauze[1024];\n";
    // Each object needs a display list of its own, since the scene list calls it by name and would
    // not compile without the symbol.
    for (const char* o : objects) {
        text += "Vtx_tn Vtx_p" + std::string(o) + "[3];\n";
        text += "Gfx Vtx_p" + std::string(o) + "_dl[] = {\n" + "gsSPVertex(&Vtx_p" + o +
                "[0], 3, 0),\ngsSP2Triangles(0, 1, 2, 0, 0, 2, 1, 0),\ngsSPEndDisplayList(),\n};\n";
    }
    text += "Gfx Wtx_plevel_dl[] = {\n";
    text += testutil::captureWriter([&](vorla::TextWriter& w) {
        for (const SceneCommand& c : vorla::planMaterialStates(draws)) {
            // Only the two load commands name a material and only callList names an object, so the
            // index of any other command is replaced by 0. The checks against 12 keep a stray
            // index inside the name arrays, where it would then show as Wood or Box.
            const bool names = c.op == SceneOp::textureLoad || c.op == SceneOp::paletteLoad;
            const uint16_t m = names ? c.material : 0;
            const uint16_t o = c.op == SceneOp::callList ? c.object : 0;
            vorla::writeSceneCommand(w, "p", c, materials[m < 12 ? m : 0], objects[o < 12 ? o : 0]);
        }
    });
    // The extra line lands behind the planned commands, after the end command, but still inside
    // the same initialiser. That is enough for the compiler to check it.
    text += extraLine + "};\n";
    return text;
}

TEST(MaterialStateText, SceneListCompilesAgainstTheStandIn) {
    testutil::TempDir dir;
    const std::string text = sceneFile();
    const generated::File file = generated::parse(text);
    EXPECT_TRUE(file.errors.empty());
    const std::vector<generated::Command>& list = file.displayLists.at("Wtx_plevel_dl");
    std::vector<std::string> macros;
    for (const generated::Command& c : list) macros.push_back(c.macro);
    // One call for each of the twelve draws, the unbound Lamp included.
    EXPECT_EQ(std::count(macros.begin(), macros.end(), "gsSPDisplayList"), 12);
    // Leaves (ci4) and Stone (i4) are the two 4-bit textures. Of these only Leaves is
    // colour-indexed, so it accounts for the single 16-colour palette, and Paint (ci8) for the
    // single 256-colour one.
    EXPECT_EQ(std::count(macros.begin(), macros.end(), "gsDPLoadTextureBlock_4b"), 2);
    EXPECT_EQ(std::count(macros.begin(), macros.end(), "gsDPLoadTLUT_pal16"), 1);
    EXPECT_EQ(std::count(macros.begin(), macros.end(), "gsDPLoadTLUT_pal256"), 1);
    EXPECT_EQ(macros.back(), "gsSPEndDisplayList");
    const std::string path = dir.path() + "/scene.c";
    testutil::writeText(path, text);
    std::string diagnostics;
    EXPECT_EQ(generated::compile(path, diagnostics), 0) << diagnostics;
}

// The stand-in's types turn a wrong state line into a compile error.
TEST(MaterialStateText, StandInRefusesWrongStateLines) {
    testutil::TempDir dir;
    // Each line is meant to fail for one reason only. The 4x2048 block, for example, holds 8192
    // texels at 4 bits, which is exactly the 4096 bytes of Text_pStone, so just its row width is
    // wrong. The 64x64 colour-indexed block also fits its array, but takes 4096 bytes where the
    // lower half of texture memory has 2048.
    const char* wrong[] = {
        "gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, 2),\n",
        "gsDPSetPrimColor(0, 0, 256, 0, 0, 255),\n",
        "gsDPSetCombineLERP(PRIMITIVE, 0, SHADE, 0, 0, 0, 0, TEXEL1, PRIMITIVE, 0, SHADE, 0, 0, 0, 0, PRIMITIVE),\n",
        "gsDPSetRenderMode(G_RM_AA_ZB_XLU_SURF2, G_RM_AA_ZB_XLU_SURF),\n",
        "gsSP2Triangles(0, 1, 16, 0, 0, 2, 1, 0),\n",
        // Texture loads the texture memory cannot take: an array of another
        // element size, a block of more texels than the array, a 4-bit row
        // of 2 bytes, colour-indexed texels in more than the lower half, a
        // palette past the upper half or of another length.
        "gsDPLoadTextureBlock(Text_pWood, G_IM_FMT_I, G_IM_SIZ_8b, 32,32, 0, 0, 0, 5,5, 0, 0),\n",
        "gsDPLoadTextureBlock(Text_pWood, G_IM_FMT_RGBA, G_IM_SIZ_16b, 64,32, 0, 0, 0, 6,5, 0, 0),\n",
        "gsDPLoadTextureBlock_4b(Text_pStone, G_IM_FMT_I, 4,2048, 0, 0, 0, 2,11, 0, 0),\n",
        "gsDPLoadTextureBlock(Text_pStone, G_IM_FMT_CI, G_IM_SIZ_8b, 64,64, 0, 0, 0, 6,6, 0, 0),\n",
        "gsDPLoadTLUT_pal16(16, Tlut_pLeaves),\n",
        "gsDPLoadTLUT_pal16(0, Tlut_pPaint),\n",
        "gsDPSetTextureLUT(4),\n",
    };
    for (const char* bad : wrong) {
        const std::string path = dir.path() + "/wrong.c";
        testutil::writeText(path, sceneFile(bad));
        std::string diagnostics;
        // Any failure to compile passes, whatever the message says. The test above is what ties it
        // to the added line, because it compiles the same file without one.
        EXPECT_NE(generated::compile(path, diagnostics), 0) << bad;
    }
}

}  // namespace
