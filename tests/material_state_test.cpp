// The material state commands of the scene list: which state each drawn
// object sets before its list call, and what closes the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/material_state.h"

namespace {

using vorla::DrawnMaterial;
using vorla::SceneCommand;
using vorla::SceneOp;
using vorla::TextureLoad;

// Small integer fields must go through this: a uint8_t appended directly to a string would be
// added as a character, not as digits.
std::string n(unsigned v) { return std::to_string(v); }

// One short word per command, so that a whole sequence reads as a line.
std::string describe(const std::vector<SceneCommand>& commands) {
    std::string text;
    for (const SceneCommand& c : commands) {
        // The space goes before every word but the first, so the result has none at either end and
        // can be compared exactly.
        if (!text.empty()) text += ' ';
        // There is no default, so the compiler can warn when an operation is added to SceneOp
        // without a word for it here.
        switch (c.op) {
            case SceneOp::pipeSync: text += "sync"; break;
            case SceneOp::textureOn: text += "tex+"; break;
            case SceneOp::textureOff: text += "tex-"; break;
            case SceneOp::textureLoad:
                // The number is the array loaded, which need not be the material's own. Size, both
                // masks and both shifts follow, the last four as digits without separators:
                // load1(64x32,6500) is array 1, 64 x 32, masks 6 and 5, shifts 0 and 0. The format
                // is named only when it is not RGBA16. The mirror flag is not shown, so two loads
                // that differ in it read the same.
                text += "load" + n(c.material) + "(" +
                        (c.load.format == vorla::TextureFormat::rgba16
                             ? std::string()
                             : std::string(vorla::formatInfo(c.load.format).name) + " ") +
                        n(c.load.width) + "x" + n(c.load.height) + "," + n(c.load.maskS) + n(c.load.maskT) +
                        n(c.load.shiftS) + n(c.load.shiftT) + ")";
                break;
            case SceneOp::pushMatrix: text += "mtx" + n(c.matrix); break;
            case SceneOp::popMatrix: text += "pop"; break;
            case SceneOp::lutRgba16: text += "lut+"; break;
            case SceneOp::lutNone: text += "lut-"; break;
            // A palette word always names its format, unlike a load.
            case SceneOp::paletteLoad: text += "pal" + n(c.material) + "(" + vorla::formatInfo(c.load.format).name + ")"; break;
            case SceneOp::combineTexel: text += "ccTexel"; break;
            case SceneOp::combineIntensity: text += "ccI"; break;
            case SceneOp::combineIntensityAlpha: text += "ccIA"; break;
            case SceneOp::combineTexelPrimAlpha: text += "ccTexelPA"; break;
            case SceneOp::combineIntensityPrimAlpha: text += "ccIPA"; break;
            case SceneOp::renderCutOut: text += "edge"; break;
            case SceneOp::primColour: text += "prim(" + n(c.r) + "," + n(c.g) + "," + n(c.b) + "," + n(c.a) + ")"; break;
            case SceneOp::combinePrimitive: text += "ccPrim"; break;
            case SceneOp::combineShade: text += "ccShade"; break;
            case SceneOp::renderTranslucent: text += "xlu"; break;
            case SceneOp::renderOpaque: text += "opa"; break;
            // The number is the object's position in the draw list, not its material, so a
            // material used twice shows two different numbers.
            case SceneOp::callList: text += "draw" + n(c.object); break;
            case SceneOp::end: text += "end"; break;
            // The words for lights and matrices are here so that such a command would show up in
            // the text; none of the sequences expected below contains one.
            case SceneOp::setLights: text += "lights" + n(c.lightCount); break;
            case SceneOp::lightingOff: text += "light-"; break;
            case SceneOp::lightingOn: text += "light+"; break;
        }
    }
    return text;
}

// Not square, so that swapped sides or masks show: 64 = 2^6 gives mask 6, 32 = 2^5 gives mask 5.
const TextureLoad kWide{64, 32, 6, 5, 0, 0};
// The digit in each name below is the material's index, which is also the number its load shows.
const DrawnMaterial U = DrawnMaterial::unboundObject();
// A default TextureLoad is the 32 x 32 RGBA16 one, written load0(32x32,5500).
const DrawnMaterial T0 = DrawnMaterial::textured(0, TextureLoad{});
const DrawnMaterial T1 = DrawnMaterial::textured(1, kWide);
const DrawnMaterial C2 = DrawnMaterial::colour(2, 200, 10, 10);
const DrawnMaterial C3 = DrawnMaterial::colour(3, 10, 200, 10);
const DrawnMaterial X4 = DrawnMaterial::colour(4, 1, 2, 3, 128);      // colour only, translucent
// A textured material has no colour of its own: its primitive colour is white, 255,255,255, and
// carries only the alpha of 100.
const DrawnMaterial TX5 = DrawnMaterial::textured(5, kWide, 100);     // textured, translucent

TEST(MaterialState, CommandsBeforeEachObjectAndAtTheEnd) {
    // An object with the same material as the one before gets only its call. Any other gets a full
    // state, but the render mode only if the opacity changes: the first opaque object sets none,
    // and X4 after TX5 does not repeat xlu. The end undoes just what is still in force, texture
    // first, then the mode, after a single sync; after an opaque colour there is nothing to undo
    // and no sync.
    const struct {
        const char* what;
        std::vector<DrawnMaterial> draws;
        const char* expected;
    } cases[] = {
        {"no object", {}, "end"},
        {"unbound first, one textured material twice, unbound again",
         {U, T0, T0, U},
         "sync tex- ccShade draw0 sync tex+ load0(32x32,5500) ccTexel draw1 draw2 sync tex- ccShade draw3 end"},
        {"unbound twice: one state", {U, U}, "sync tex- ccShade draw0 draw1 end"},
        {"two colour materials in a row",
         {C2, C3},
         "sync tex- prim(200,10,10,255) ccPrim draw0 sync tex- prim(10,200,10,255) ccPrim draw1 end"},
        {"textured 0, 1, 0: three loads, the texture turned off at the end",
         {T0, T1, T0},
         "sync tex+ load0(32x32,5500) ccTexel draw0 sync tex+ load1(64x32,6500) ccTexel draw1 "
         "sync tex+ load0(32x32,5500) ccTexel draw2 sync tex- end"},
        {"translucent, opaque colour, then textured",
         {X4, C2, T1},
         "sync tex- prim(1,2,3,128) ccPrim xlu draw0 sync tex- prim(200,10,10,255) ccPrim opa draw1 "
         "sync tex+ load1(64x32,6500) ccTexel draw2 sync tex- end"},
        {"translucent twice: one state, opaque restored at the end",
         {C2, X4, X4},
         "sync tex- prim(200,10,10,255) ccPrim draw0 sync tex- prim(1,2,3,128) ccPrim xlu draw1 draw2 sync opa end"},
        {"unbound after translucent sets opaque",
         {X4, U},
         "sync tex- prim(1,2,3,128) ccPrim xlu draw0 sync tex- ccShade opa draw1 end"},
        {"translucent textured last: both undone",
         {TX5},
         "sync tex+ load5(64x32,6500) prim(255,255,255,100) ccTexelPA xlu draw0 sync tex- opa end"},
        {"translucent to translucent keeps the mode",
         {TX5, X4, T0},
         "sync tex+ load5(64x32,6500) prim(255,255,255,100) ccTexelPA xlu draw0 sync tex- prim(1,2,3,128) ccPrim draw1 "
         "sync tex+ load0(32x32,5500) ccTexel opa draw2 sync tex- end"},
    };
    // A mismatch does not stop the loop, so one run reports every failing sequence under its own
    // description.
    for (const auto& c : cases) EXPECT_EQ(describe(vorla::planMaterialStates(c.draws)), c.expected) << c.what;
}

TEST(MaterialState, TextureFormatsPaletteLookupAndTextureModes) {
    using vorla::TextureAlpha;
    using vorla::TextureFormat;
    // The size is the same for every format, so the sequences differ only in what the format
    // itself requires.
    const auto load = [](TextureFormat f) { return vorla::textureLoad({32, 32}, f); };
    // The third argument is the material's alpha, the last how the texels use theirs. Here the
    // material is opaque, so the cut-out mode comes from the texels alone.
    const DrawnMaterial ci4Cut = DrawnMaterial::textured(0, load(TextureFormat::ci4), 255, TextureAlpha::cutOut);
    const DrawnMaterial ci8 = DrawnMaterial::textured(1, load(TextureFormat::ci8));
    const DrawnMaterial rgba16 = DrawnMaterial::textured(2, load(TextureFormat::rgba16));
    const DrawnMaterial i8 = DrawnMaterial::textured(3, load(TextureFormat::i8));
    // Translucent texels under an opaque material: the render mode becomes xlu, but no primitive
    // colour is written and the combiner stays the plain intensity-alpha one.
    const DrawnMaterial ia8Xlu = DrawnMaterial::textured(4, load(TextureFormat::ia8), 255, TextureAlpha::translucent);
    const DrawnMaterial ia4Cut = DrawnMaterial::textured(5, load(TextureFormat::ia4), 255, TextureAlpha::cutOut);
    // Both reasons for a special mode at once; the expected list shows that the material's alpha
    // decides and edge is not written.
    const DrawnMaterial cutFaded = DrawnMaterial::textured(6, load(TextureFormat::rgba32), 128, TextureAlpha::cutOut);
    // The palette lookup is switched only on a change: going from CI8 to CI4 loads a new palette
    // without a second lut+, and RGBA16 then needs lut-. A colour material leaves it alone, as its
    // texture is off, so the end has to switch it off even though there is no tex- left to write.
    // At the end the order is texture, lookup, mode. Cut-out counts as a mode to be undone just
    // like translucent: opa follows edge.
    const struct {
        const char* what;
        std::vector<DrawnMaterial> draws;
        const char* expected;
    } cases[] = {
        {"a cut-out CI4 texture: lookup on, palette, cut-out mode; all undone at the end",
         {ci4Cut},
         "sync tex+ lut+ pal0(CI4) load0(CI4 32x32,5500) ccTexel edge draw0 sync tex- lut- opa end"},
        {"CI8, RGBA16, CI4: the lookup only when it changes",
         {ci8, ci4Cut, rgba16, ci8},
         "sync tex+ lut+ pal1(CI8) load1(CI8 32x32,5500) ccTexel draw0 "
         "sync tex+ pal0(CI4) load0(CI4 32x32,5500) ccTexel edge draw1 "
         "sync tex+ lut- load2(32x32,5500) ccTexel opa draw2 "
         "sync tex+ lut+ pal1(CI8) load1(CI8 32x32,5500) ccTexel draw3 sync tex- lut- end"},
        {"a colour material after a CI texture leaves the lookup on until the end",
         {ci8, C2},
         "sync tex+ lut+ pal1(CI8) load1(CI8 32x32,5500) ccTexel draw0 sync tex- prim(200,10,10,255) ccPrim draw1 "
         "sync lut- end"},
        {"intensity formats: I x shade, IA with its alpha; translucent IA texels blend",
         {i8, ia8Xlu, ia4Cut, i8},
         "sync tex+ load3(I8 32x32,5500) ccI draw0 sync tex+ load4(IA8 32x32,5500) ccIA xlu draw1 "
         "sync tex+ load5(IA4 32x32,5500) ccIA edge draw2 sync tex+ load3(I8 32x32,5500) ccI opa draw3 "
         "sync tex- end"},
        {"a translucent material wins over cut-out texels",
         {cutFaded},
         "sync tex+ load6(RGBA32 32x32,5500) prim(255,255,255,128) ccTexelPA xlu draw0 sync tex- opa end"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(vorla::planMaterialStates(c.draws)), c.expected) << c.what;
}

// A material whose picture is another material's array loads that array,
// and nothing when the one drawn before it left the same load in the
// texture memory.
TEST(MaterialState, AMaterialOfAnotherMaterialsArray) {
    // Up to here the load number equals the material's index. Overwriting the array afterwards
    // separates the two, so the expected text shows which one the planner uses.
    const auto sharing = [](uint8_t index, uint8_t array, const TextureLoad& load, uint8_t alpha = 255) {
        DrawnMaterial m = DrawnMaterial::textured(index, load, alpha);
        m.array = array;
        return m;
    };
    TextureLoad mirrored;
    // Same array and size as T0's load but another repeat. Since the description leaves the mirror
    // flag out, the case passes on the second load being present at all.
    mirrored.mirror = true;
    const TextureLoad ci4 = vorla::textureLoad({32, 32}, vorla::TextureFormat::ci4);
    const DrawnMaterial S6 = sharing(6, 0, TextureLoad{});
    // The load is left out only if the object just before left the same array with the same
    // settings in texture memory. The rest of the state is still written, as it is a different
    // material: S6 after T0 gives sync, tex+ and ccTexel without a load. A colour in between or
    // another array of equal size brings the load back. For a palette texture the palette is left
    // out along with the texels.
    const struct {
        const char* what;
        std::vector<DrawnMaterial> draws;
        const char* expected;
    } cases[] = {
        {"after its array's own material: no load", {T0, S6},
         "sync tex+ load0(32x32,5500) ccTexel draw0 sync tex+ ccTexel draw1 sync tex- end"},
        {"first: its array loaded", {S6, T1},
         "sync tex+ load0(32x32,5500) ccTexel draw0 sync tex+ load1(64x32,6500) ccTexel draw1 sync tex- end"},
        {"translucent, after it: its own state, no load", {T0, sharing(7, 0, TextureLoad{}, 100)},
         "sync tex+ load0(32x32,5500) ccTexel draw0 sync tex+ prim(255,255,255,100) ccTexelPA xlu draw1 "
         "sync tex- opa end"},
        {"after a colour turned the texture off: loaded again", {T0, C2, S6},
         "sync tex+ load0(32x32,5500) ccTexel draw0 sync tex- prim(200,10,10,255) ccPrim draw1 "
         "sync tex+ load0(32x32,5500) ccTexel draw2 sync tex- end"},
        {"another repeat: loaded again", {T0, sharing(8, 0, mirrored)},
         "sync tex+ load0(32x32,5500) ccTexel draw0 sync tex+ load0(32x32,5500) ccTexel draw1 sync tex- end"},
        {"of another array with the same load: its own", {T0, sharing(9, 3, TextureLoad{})},
         "sync tex+ load0(32x32,5500) ccTexel draw0 sync tex+ load3(32x32,5500) ccTexel draw1 sync tex- end"},
        {"a palette texture: neither palette nor texels again",
         {sharing(2, 2, ci4), sharing(4, 2, ci4)},
         "sync tex+ lut+ pal2(CI4) load2(CI4 32x32,5500) ccTexel draw0 sync tex+ ccTexel draw1 sync tex- lut- end"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(vorla::planMaterialStates(c.draws)), c.expected) << c.what;
}

// A material's state alone, by its kind, its texture's format and its
// alpha: a textured material below full alpha puts its alpha in the
// primitive colour and takes it into the combiner's alpha (times the
// texel's, for I formats alone); every other keeps the state it had before.
TEST(MaterialState, MaterialAlphaByKindAndFormat) {
    using vorla::TextureFormat;
    const auto load = [](TextureFormat f) { return vorla::textureLoad({32, 32}, f); };
    const struct {
        const char* what;
        DrawnMaterial material;
        const char* expected;
    } cases[] = {
        {"RGBA16 opaque", DrawnMaterial::textured(0, load(TextureFormat::rgba16)),
         "sync tex+ load0(32x32,5500) ccTexel draw0 sync tex- end"},
        {"RGBA16 half", DrawnMaterial::textured(0, load(TextureFormat::rgba16), 128),
         "sync tex+ load0(32x32,5500) prim(255,255,255,128) ccTexelPA xlu draw0 sync tex- opa end"},
        {"RGBA16 at 254", DrawnMaterial::textured(0, load(TextureFormat::rgba16), 254),
         "sync tex+ load0(32x32,5500) prim(255,255,255,254) ccTexelPA xlu draw0 sync tex- opa end"},
        {"RGBA16 fully transparent", DrawnMaterial::textured(0, load(TextureFormat::rgba16), 0),
         "sync tex+ load0(32x32,5500) prim(255,255,255,0) ccTexelPA xlu draw0 sync tex- opa end"},
        {"RGBA32 half", DrawnMaterial::textured(0, load(TextureFormat::rgba32), 128),
         "sync tex+ load0(RGBA32 32x32,5500) prim(255,255,255,128) ccTexelPA xlu draw0 sync tex- opa end"},
        {"IA16 opaque", DrawnMaterial::textured(0, load(TextureFormat::ia16)),
         "sync tex+ load0(IA16 32x32,5500) ccIA draw0 sync tex- end"},
        {"IA8 half", DrawnMaterial::textured(0, load(TextureFormat::ia8), 128),
         "sync tex+ load0(IA8 32x32,5500) prim(255,255,255,128) ccTexelPA xlu draw0 sync tex- opa end"},
        {"IA4 half", DrawnMaterial::textured(0, load(TextureFormat::ia4), 128),
         "sync tex+ load0(IA4 32x32,5500) prim(255,255,255,128) ccTexelPA xlu draw0 sync tex- opa end"},
        {"I8 opaque", DrawnMaterial::textured(0, load(TextureFormat::i8)),
         "sync tex+ load0(I8 32x32,5500) ccI draw0 sync tex- end"},
        {"I8 half: the primitive's alpha alone", DrawnMaterial::textured(0, load(TextureFormat::i8), 128),
         "sync tex+ load0(I8 32x32,5500) prim(255,255,255,128) ccIPA xlu draw0 sync tex- opa end"},
        {"I4 half", DrawnMaterial::textured(0, load(TextureFormat::i4), 64),
         "sync tex+ load0(I4 32x32,5500) prim(255,255,255,64) ccIPA xlu draw0 sync tex- opa end"},
        {"CI8 half: the palette before the load, the primitive after",
         DrawnMaterial::textured(0, load(TextureFormat::ci8), 128),
         "sync tex+ lut+ pal0(CI8) load0(CI8 32x32,5500) prim(255,255,255,128) ccTexelPA xlu draw0 "
         "sync tex- lut- opa end"},
        {"CI4 half", DrawnMaterial::textured(0, load(TextureFormat::ci4), 128),
         "sync tex+ lut+ pal0(CI4) load0(CI4 32x32,5500) prim(255,255,255,128) ccTexelPA xlu draw0 "
         "sync tex- lut- opa end"},
        {"colour opaque", DrawnMaterial::colour(0, 9, 8, 7), "sync tex- prim(9,8,7,255) ccPrim draw0 end"},
        {"colour half: as before", DrawnMaterial::colour(0, 9, 8, 7, 128),
         "sync tex- prim(9,8,7,128) ccPrim xlu draw0 sync opa end"},
        {"unbound", U, "sync tex- ccShade draw0 end"},
    };
    // Each material is planned as a list of one, so the text shows its opening state as well as
    // everything the end must undo for it.
    for (const auto& c : cases) EXPECT_EQ(describe(vorla::planMaterialStates({c.material})), c.expected) << c.what;
}

}  // namespace
