// One command of the scene display list, as a value: what both the plain
// scene list (texture loads and list calls) and the material state of -g
// (gfx/material_state.h) decide, and what emit/ writes as one line.
#pragma once

#include <cstdint>

#include "gfx/texture_load.h"

namespace vorla {

enum class SceneOp : uint8_t {
    textureLoad,        // gsDPLoadTextureBlock(Text_<material>, ..., load), _4b for 4-bit texels
    callList,           // gsSPDisplayList(Vtx_<object>_dl)
    end,                // gsSPEndDisplayList()
    pipeSync,           // gsDPPipeSync()
    textureOn,          // gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_ON)
    textureOff,         // gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_OFF)
    lutRgba16,          // gsDPSetTextureLUT(G_TT_RGBA16)
    lutNone,            // gsDPSetTextureLUT(G_TT_NONE)
    paletteLoad,        // gsDPLoadTLUT_pal16(0, Tlut_<material>) or _pal256 by load.format
    combineTexel,       // texel x shade, both cycles
    combineIntensity,   // intensity x shade, alpha the shade's
    combineIntensityAlpha,  // intensity x shade, alpha texel x shade
    primColour,         // gsDPSetPrimColor(0, 0, r, g, b, a)
    combinePrimitive,   // primitive x shade, alpha from the primitive
    combineShade,       // shade alone
    renderTranslucent,  // G_RM_AA_ZB_XLU_SURF, G_RM_AA_ZB_XLU_SURF2
    renderOpaque,       // G_RM_AA_ZB_OPA_SURF, G_RM_AA_ZB_OPA_SURF2
    renderCutOut,       // G_RM_AA_ZB_TEX_EDGE, G_RM_AA_ZB_TEX_EDGE2
    // A textured material's own transparency: the primitive colour's alpha
    // (white, the material's alpha) in the combiner's alpha.
    combineTexelPrimAlpha,      // texel x shade, alpha texel x primitive
    combineIntensityPrimAlpha,  // intensity x shade, alpha the primitive's
    // The scene's lights (-l): lightCount is their number n of directional lights.
    setLights,      // gsSPSetLights<n>(Lights_<output name>)
    lightingOff,    // gsSPClearGeometryMode(G_LIGHTING): the vertices carry their colours
    lightingOn,     // gsSPSetGeometryMode(G_LIGHTING)
    // -k: the drawing's matrix multiplied onto the modelview stack and
    // pushed, and the stack popped after its list.
    pushMatrix,  // gsSPMatrix(&Mtx_<name>[matrix], G_MTX_MODELVIEW | G_MTX_MUL | G_MTX_PUSH)
    popMatrix,   // gsSPPopMatrix(G_MTX_MODELVIEW)
};

struct SceneCommand {
    SceneOp op = SceneOp::end;
    uint16_t material = 0;               // textureLoad, paletteLoad: the material record loaded
    uint16_t object = 0;                 // callList: the registered object called
    uint16_t lightCount = 0;             // setLights: the number of directional lights
    uint16_t matrix = 0;                 // pushMatrix: the matrix pushed
    TextureLoad load;                    // textureLoad, paletteLoad
    uint8_t r = 0, g = 0, b = 0, a = 0;  // primColour

    // A command of no argument.
    static SceneCommand of(SceneOp op) {
        SceneCommand c;
        c.op = op;
        return c;
    }
    // A texture or palette load of material record `material`.
    static SceneCommand loadOf(SceneOp op, uint16_t material, const TextureLoad& load) {
        SceneCommand c = of(op);
        c.material = material;
        c.load = load;
        return c;
    }
    // The lights' setting, of `count` directional lights.
    static SceneCommand setLightsOf(uint16_t count) {
        SceneCommand c = of(SceneOp::setLights);
        c.lightCount = count;
        return c;
    }
    // The push of matrix `m` (-k).
    static SceneCommand pushOf(uint16_t m) {
        SceneCommand c = of(SceneOp::pushMatrix);
        c.matrix = m;
        return c;
    }
    // The call of registered object `object`'s list.
    static SceneCommand callOf(uint16_t object) {
        SceneCommand c = of(SceneOp::callList);
        c.object = object;
        return c;
    }

    bool operator==(const SceneCommand& o) const {
        return op == o.op && material == o.material && object == o.object && lightCount == o.lightCount &&
               matrix == o.matrix &&
               load == o.load && r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

}  // namespace vorla
