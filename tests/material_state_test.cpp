// The material state commands of the scene list: which state each drawn
// object sets before its list call, and what closes the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/material_state.h"

namespace {

using vorla::DrawnMaterial;
using vorla::MaterialOp;
using vorla::MaterialStateCommand;
using vorla::TextureLoad;

std::string n(unsigned v) { return std::to_string(v); }

// One short word per command, so that a whole sequence reads as a line.
std::string describe(const std::vector<MaterialStateCommand>& commands) {
    std::string text;
    for (const MaterialStateCommand& c : commands) {
        if (!text.empty()) text += ' ';
        switch (c.op) {
            case MaterialOp::pipeSync: text += "sync"; break;
            case MaterialOp::textureOn: text += "tex+"; break;
            case MaterialOp::textureOff: text += "tex-"; break;
            case MaterialOp::loadTexture:
                text += "load" + n(c.material) + "(" + n(c.load.width) + "x" + n(c.load.height) + "," +
                        n(c.load.maskS) + n(c.load.maskT) + n(c.load.shiftS) + n(c.load.shiftT) + ")";
                break;
            case MaterialOp::combineTexel: text += "ccTexel"; break;
            case MaterialOp::primColour: text += "prim(" + n(c.r) + "," + n(c.g) + "," + n(c.b) + "," + n(c.a) + ")"; break;
            case MaterialOp::combinePrimitive: text += "ccPrim"; break;
            case MaterialOp::combineShade: text += "ccShade"; break;
            case MaterialOp::renderTranslucent: text += "xlu"; break;
            case MaterialOp::renderOpaque: text += "opa"; break;
            case MaterialOp::drawObject: text += "draw" + n(c.draw); break;
            case MaterialOp::end: text += "end"; break;
        }
    }
    return text;
}

const TextureLoad kWide{64, 32, 6, 5, 0, 0};
const DrawnMaterial U = DrawnMaterial::unboundObject();
const DrawnMaterial T0 = DrawnMaterial::textured(0, TextureLoad{});
const DrawnMaterial T1 = DrawnMaterial::textured(1, kWide);
const DrawnMaterial C2 = DrawnMaterial::colour(2, 200, 10, 10);
const DrawnMaterial C3 = DrawnMaterial::colour(3, 10, 200, 10);
const DrawnMaterial X4 = DrawnMaterial::colour(4, 1, 2, 3, 128);      // colour only, translucent
const DrawnMaterial TX5 = DrawnMaterial::textured(5, kWide, 100);     // textured, translucent

TEST(MaterialState, CommandsBeforeEachObjectAndAtTheEnd) {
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
         "sync tex+ load5(64x32,6500) ccTexel xlu draw0 sync tex- opa end"},
        {"translucent to translucent keeps the mode",
         {TX5, X4, T0},
         "sync tex+ load5(64x32,6500) ccTexel xlu draw0 sync tex- prim(1,2,3,128) ccPrim draw1 "
         "sync tex+ load0(32x32,5500) ccTexel opa draw2 sync tex- end"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(vorla::planMaterialStates(c.draws)), c.expected) << c.what;
}

}  // namespace
