/* Stand-in for the declarations of the console graphics library that a
   generated file uses, for compiling generated files in the tests. It is
   included before the file (cc -include); the file itself includes nothing.

   The types are laid out so that mistakes in the generated text fail to
   compile: a vertex load takes a pointer to a vertex (Vtx_tn, or Vtx_t for
   baked colours), a list call a Gfx list,
   a texture load a texel array, and buffer slots are fields of
   STANDIN_SLOT_BITS bits, so a slot past the buffer overflows (-Woverflow). The state commands are typed the
   same way: the texture switch is one bit (G_ON/G_OFF), a primitive colour
   component a byte, a combiner input a name pasted onto the mux prefix of
   its slot (colour or alpha), so an unknown input fails to compile, and a
   cycle-2 render mode in the cycle-1 place overflows.

   A texture load checks what the texture memory needs, each check a
   constant division that is by zero when it fails: the array's element
   has the bytes of the load's texel size (4- and 8-bit texels in bytes,
   16-bit in shorts, 32-bit in ints), the array holds exactly the block's
   texels, a row of the block is a whole number of 64-bit words (the line
   the block load steps by), and the texels fit the texture memory: 4,096
   bytes, or the lower 2,048 for colour-indexed texels, whose palette
   (gsDPLoadTLUT_pal16 / _pal256) lies in the upper half. */
#ifndef VORLA_GRAPHICS_STANDIN_H
#define VORLA_GRAPHICS_STANDIN_H

/* The microcode is chosen as a game chooses it: F3DEX_GBI_2 defined for
   F3DEX2, F3DEX_GBI for F3DEX, neither for F3D. The width of a buffer slot
   follows: 4 bits for the 16-slot buffer of F3D, 5 for the 32 slots of
   F3DEX and F3DEX2, so that a slot past the buffer overflows its field. A
   test may set STANDIN_SLOT_BITS itself. */
#ifndef STANDIN_SLOT_BITS
#if defined(F3DEX_GBI) || defined(F3DEX_GBI_2)
#define STANDIN_SLOT_BITS 5
#else
#define STANDIN_SLOT_BITS 4
#endif
#endif

/* A lit vertex: position, a flag word, texture coordinate, normal and
   alpha, the three vectors as arrays inside the struct, so that a row
   written {{x,y,z},flag,{s,t},{nx,ny,nz},alpha} has every brace it needs
   (-Wmissing-braces) and a flat row has none. */
typedef struct {
    short ob[3];          /* position */
    unsigned short flag;
    short tc[2];          /* texture coordinate */
    signed char n[3];     /* normal */
    unsigned char a;      /* alpha */
} Vtx_tn;

/* The other vertex forms and the matrix, light and viewport types the
   real header defines, so that a generated name that takes one of them
   fails to compile here as it would there. */
typedef struct {
    short ob[3];
    unsigned short flag;
    short tc[2];
    unsigned char cn[4];  /* colour and alpha */
} Vtx_t;

typedef Vtx_tn Vtx_n;

typedef union {
    Vtx_t v;
    Vtx_tn n;
    long long int force_structure_alignment;
} Vtx;

typedef long Mtx_t[4][4];
typedef union {
    Mtx_t m;
    long long int force_structure_alignment;
} Mtx;

typedef struct {
    short vscale[4];
    short vtrans[4];
} Vp_t;
typedef union {
    Vp_t vp;
    long long int force_structure_alignment[2];
} Vp;

typedef struct {
    unsigned char col[3];
    char pad1;
    unsigned char colc[3];
    char pad2;
    signed char dir[3];
    char pad3;
} Light_t;
typedef union {
    Light_t l;
    long long int force_structure_alignment[2];
} Light;

typedef struct {
    unsigned char col[3];
    char pad1;
    unsigned char colc[3];
    char pad2;
} Ambient_t;
typedef union {
    Ambient_t l;
    long long int force_structure_alignment[1];
} Ambient;

/* The lights a scene list sets (gdSPDefLights<n>, gsSPSetLights<n>): the
   ambient light and n directional ones; Lights0 keeps one unused light. */
typedef struct {
    Ambient a;
    Light l[1];
} Lights0;
typedef struct {
    Ambient a;
    Light l[1];
} Lights1;
typedef struct {
    Ambient a;
    Light l[2];
} Lights2;
typedef struct {
    Ambient a;
    Light l[3];
} Lights3;
typedef struct {
    Ambient a;
    Light l[4];
} Lights4;
typedef struct {
    Ambient a;
    Light l[5];
} Lights5;
typedef struct {
    Ambient a;
    Light l[6];
} Lights6;
typedef struct {
    Ambient a;
    Light l[7];
} Lights7;
typedef struct {
    Light l[2];
} LookAt;

typedef struct {
    int x1, y1, x2, y2;
} Hilite_t;
typedef union {
    Hilite_t h;
    long int force_structure_alignment[4];
} Hilite;

typedef unsigned char u8;
typedef signed char s8;
typedef unsigned short u16;
typedef short s16;
typedef unsigned int u32;
typedef int s32;
typedef unsigned long long u64;
typedef long long s64;
typedef float f32;
typedef double f64;

typedef struct Gfx Gfx;
struct Gfx {
    unsigned char op;
    unsigned int count : STANDIN_SLOT_BITS + 1; /* vertices loaded: 1 to the buffer's size */
    unsigned int v0 : STANDIN_SLOT_BITS;        /* buffer slots */
    unsigned int v1 : STANDIN_SLOT_BITS;
    unsigned int v2 : STANDIN_SLOT_BITS;
    unsigned int triFlag : 2;
    unsigned int v3 : STANDIN_SLOT_BITS;        /* second triangle of gsSP2Triangles */
    unsigned int v4 : STANDIN_SLOT_BITS;
    unsigned int v5 : STANDIN_SLOT_BITS;
    unsigned int triFlag1 : 2;
    const void *vtx;                /* a Vtx_tn or Vtx_t array (vtxCheck: an element of a vertex's size) */
    unsigned char vtxCheck;
    const Gfx *dl;
    const void *timg;
    unsigned char fmt, siz, pal;
    unsigned short line;            /* 64-bit words per row of the block */
    unsigned char elementCheck, blockCheck, lineCheck, roomCheck;
    const unsigned short *tlut;     /* gsDPLoadTLUT_pal16 / _pal256 */
    unsigned short tlutWord;        /* first 64-bit word of the palette in the texture memory */
    unsigned char tlutCheck;
    unsigned int lut : 2;           /* gsDPSetTextureLUT */
    unsigned short width, height;
    unsigned char cms, cmt, masks, maskt, shifts, shiftt;
    unsigned short scaleS, scaleT;  /* gsSPTexture */
    unsigned int level : 3;
    unsigned int tile : 3;
    unsigned int on : 1;
    unsigned char combine[16];      /* gsDPSetCombineLERP: a, b, c, d of colour, alpha; two cycles */
    unsigned char primM, primL, primR, primG, primB, primA;  /* gsDPSetPrimColor */
    unsigned int renderMode1 : 4;   /* gsDPSetRenderMode */
    unsigned int renderMode2 : 5;
    const Mtx *mtx;                 /* gsSPMatrix */
    unsigned char mtxParam, mtxCheck;
    const Ambient *lights;          /* gsSPSetLights<n> */
    unsigned char numLights, lightsCheck;
    unsigned int geometrySet, geometryClear;  /* gsSPSetGeometryMode, gsSPClearGeometryMode */
};

#define G_STANDIN_END 1
#define G_STANDIN_VTX 2
#define G_STANDIN_TRI1 3
#define G_STANDIN_DL 4
#define G_STANDIN_LOADBLOCK 5
#define G_STANDIN_TRI2 6
#define G_STANDIN_PIPESYNC 7
#define G_STANDIN_TEXTURE 8
#define G_STANDIN_COMBINE 9
#define G_STANDIN_PRIMCOLOR 10
#define G_STANDIN_RENDERMODE 11
#define G_STANDIN_LOADTLUT 12
#define G_STANDIN_TEXTURELUT 13
#define G_STANDIN_SETLIGHTS 14
#define G_STANDIN_GEOMETRYMODE 15

#define G_LIGHTING 0x00020000

#define G_STANDIN_MATRIX 16
#define G_STANDIN_POPMATRIX 17

/* Matrix parameters, as the F3DEX2 header numbers them. */
#define G_MTX_MODELVIEW 0x00
#define G_MTX_PROJECTION 0x04
#define G_MTX_MUL 0x00
#define G_MTX_LOAD 0x02
#define G_MTX_NOPUSH 0x00
#define G_MTX_PUSH 0x01

#define G_IM_FMT_RGBA 0
#define G_IM_FMT_CI 2
#define G_IM_FMT_IA 3
#define G_IM_FMT_I 4
#define G_IM_SIZ_4b 0
#define G_IM_SIZ_8b 1
#define G_IM_SIZ_16b 2
#define G_IM_SIZ_32b 3
#define G_TT_NONE 0
#define G_TT_RGBA16 2
#define G_TX_NOMIRROR 0
#define G_TX_MIRROR 1
#define G_TX_WRAP 0
#define G_TX_CLAMP 2
#define G_TX_NOLOD 0
#define G_TX_RENDERTILE 0
#define G_ON 1
#define G_OFF 0

/* Combiner inputs by slot, for the names pasted on by gsDPSetCombineLERP. */
#define G_CCMUX_TEXEL0 1
#define G_CCMUX_PRIMITIVE 3
#define G_CCMUX_SHADE 4
#define G_CCMUX_0 31
#define G_ACMUX_TEXEL0 1
#define G_ACMUX_PRIMITIVE 3
#define G_ACMUX_SHADE 4
#define G_ACMUX_0 7

/* Named combiner modes: the eight inputs of one cycle. */
#define G_CC_MODULATERGBA TEXEL0, 0, SHADE, 0, TEXEL0, 0, SHADE, 0
#define G_CC_SHADE 0, 0, 0, SHADE, 0, 0, 0, SHADE
#define G_CC_MODULATEI TEXEL0, 0, SHADE, 0, 0, 0, 0, SHADE
#define G_CC_MODULATEIA TEXEL0, 0, SHADE, 0, TEXEL0, 0, SHADE, 0

/* Render modes: cycle 1 below 16, cycle 2 from 16 on. */
#define G_RM_AA_ZB_OPA_SURF 1
#define G_RM_AA_ZB_XLU_SURF 2
#define G_RM_AA_ZB_TEX_EDGE 3
#define G_RM_AA_ZB_OPA_SURF2 17
#define G_RM_AA_ZB_XLU_SURF2 18
#define G_RM_AA_ZB_TEX_EDGE2 19

#define gsSPEndDisplayList() { .op = G_STANDIN_END }
#define gsSPVertex(v_, n_, v0_) \
    { .op = G_STANDIN_VTX, .vtx = (v_), .vtxCheck = 1 / (sizeof(*(v_)) == sizeof(Vtx_tn)), .count = (n_), .v0 = (v0_) }
#define gsSPClearGeometryMode(m_) { .op = G_STANDIN_GEOMETRYMODE, .geometryClear = (m_) }
#define gsSPSetGeometryMode(m_) { .op = G_STANDIN_GEOMETRYMODE, .geometrySet = (m_) }
/* Lights: colours are bytes and directions signed bytes, so a component out
   of range overflows (-Woverflow); gsSPSetLights<n> must name a Lights<n>
   (lightsCheck: the array of the struct holds n lights). */
#define STANDIN_LIGHT(r_, g_, b_, x_, y_, z_) \
    { .l = { .col = { r_, g_, b_ }, .colc = { r_, g_, b_ }, .dir = { x_, y_, z_ } } }
#define STANDIN_AMBIENT(r_, g_, b_) { .l = { .col = { r_, g_, b_ }, .colc = { r_, g_, b_ } } }
#define gdSPDefLights0(ar, ag, ab) { .a = STANDIN_AMBIENT(ar, ag, ab) }
#define gdSPDefLights1(ar, ag, ab, r1, g1, b1, x1, y1, z1) \
    { .a = STANDIN_AMBIENT(ar, ag, ab), .l = { STANDIN_LIGHT(r1, g1, b1, x1, y1, z1) } }
#define gdSPDefLights2(ar, ag, ab, r1, g1, b1, x1, y1, z1, r2, g2, b2, x2, y2, z2) \
    { .a = STANDIN_AMBIENT(ar, ag, ab),                                           \
      .l = { STANDIN_LIGHT(r1, g1, b1, x1, y1, z1), STANDIN_LIGHT(r2, g2, b2, x2, y2, z2) } }
#define gdSPDefLights3(ar, ag, ab, r1, g1, b1, x1, y1, z1, r2, g2, b2, x2, y2, z2, r3, g3, b3, x3, y3, z3) \
    { .a = STANDIN_AMBIENT(ar, ag, ab),                                                                  \
      .l = { STANDIN_LIGHT(r1, g1, b1, x1, y1, z1), STANDIN_LIGHT(r2, g2, b2, x2, y2, z2),                \
             STANDIN_LIGHT(r3, g3, b3, x3, y3, z3) } }
#define gdSPDefLights4(ar, ag, ab, r1, g1, b1, x1, y1, z1, r2, g2, b2, x2, y2, z2, r3, g3, b3, x3, y3, z3, r4, g4, \
                       b4, x4, y4, z4)                                                                             \
    { .a = STANDIN_AMBIENT(ar, ag, ab),                                                                          \
      .l = { STANDIN_LIGHT(r1, g1, b1, x1, y1, z1), STANDIN_LIGHT(r2, g2, b2, x2, y2, z2),                        \
             STANDIN_LIGHT(r3, g3, b3, x3, y3, z3), STANDIN_LIGHT(r4, g4, b4, x4, y4, z4) } }
#define gdSPDefLights5(ar, ag, ab, r1, g1, b1, x1, y1, z1, r2, g2, b2, x2, y2, z2, r3, g3, b3, x3, y3, z3, r4, g4, \
                       b4, x4, y4, z4, r5, g5, b5, x5, y5, z5)                                                     \
    { .a = STANDIN_AMBIENT(ar, ag, ab),                                                                          \
      .l = { STANDIN_LIGHT(r1, g1, b1, x1, y1, z1), STANDIN_LIGHT(r2, g2, b2, x2, y2, z2),                        \
             STANDIN_LIGHT(r3, g3, b3, x3, y3, z3), STANDIN_LIGHT(r4, g4, b4, x4, y4, z4),                        \
             STANDIN_LIGHT(r5, g5, b5, x5, y5, z5) } }
#define gdSPDefLights6(ar, ag, ab, r1, g1, b1, x1, y1, z1, r2, g2, b2, x2, y2, z2, r3, g3, b3, x3, y3, z3, r4, g4, \
                       b4, x4, y4, z4, r5, g5, b5, x5, y5, z5, r6, g6, b6, x6, y6, z6)                             \
    { .a = STANDIN_AMBIENT(ar, ag, ab),                                                                          \
      .l = { STANDIN_LIGHT(r1, g1, b1, x1, y1, z1), STANDIN_LIGHT(r2, g2, b2, x2, y2, z2),                        \
             STANDIN_LIGHT(r3, g3, b3, x3, y3, z3), STANDIN_LIGHT(r4, g4, b4, x4, y4, z4),                        \
             STANDIN_LIGHT(r5, g5, b5, x5, y5, z5), STANDIN_LIGHT(r6, g6, b6, x6, y6, z6) } }
#define gdSPDefLights7(ar, ag, ab, r1, g1, b1, x1, y1, z1, r2, g2, b2, x2, y2, z2, r3, g3, b3, x3, y3, z3, r4, g4, \
                       b4, x4, y4, z4, r5, g5, b5, x5, y5, z5, r6, g6, b6, x6, y6, z6, r7, g7, b7, x7, y7, z7)     \
    { .a = STANDIN_AMBIENT(ar, ag, ab),                                                                          \
      .l = { STANDIN_LIGHT(r1, g1, b1, x1, y1, z1), STANDIN_LIGHT(r2, g2, b2, x2, y2, z2),                        \
             STANDIN_LIGHT(r3, g3, b3, x3, y3, z3), STANDIN_LIGHT(r4, g4, b4, x4, y4, z4),                        \
             STANDIN_LIGHT(r5, g5, b5, x5, y5, z5), STANDIN_LIGHT(r6, g6, b6, x6, y6, z6),                        \
             STANDIN_LIGHT(r7, g7, b7, x7, y7, z7) } }
#define STANDIN_SET_LIGHTS(name_, n_, held_)                                        \
    { .op = G_STANDIN_SETLIGHTS, .lights = &(name_).a, .numLights = (n_),          \
      .lightsCheck = 1 / (sizeof((name_).l) == (held_) * sizeof(Light)) }
#define gsSPSetLights0(name_) STANDIN_SET_LIGHTS(name_, 0, 1)
#define gsSPSetLights1(name_) STANDIN_SET_LIGHTS(name_, 1, 1)
#define gsSPSetLights2(name_) STANDIN_SET_LIGHTS(name_, 2, 2)
#define gsSPSetLights3(name_) STANDIN_SET_LIGHTS(name_, 3, 3)
#define gsSPSetLights4(name_) STANDIN_SET_LIGHTS(name_, 4, 4)
#define gsSPSetLights5(name_) STANDIN_SET_LIGHTS(name_, 5, 5)
#define gsSPSetLights6(name_) STANDIN_SET_LIGHTS(name_, 6, 6)
#define gsSPSetLights7(name_) STANDIN_SET_LIGHTS(name_, 7, 7)
#define gsSP1Triangle(a_, b_, c_, flag_) \
    { .op = G_STANDIN_TRI1, .v0 = (a_), .v1 = (b_), .v2 = (c_), .triFlag = (flag_) }
#define gsSP2Triangles(a_, b_, c_, flag_, d_, e_, f_, flag1_)                                        \
    { .op = G_STANDIN_TRI2, .v0 = (a_), .v1 = (b_), .v2 = (c_), .triFlag = (flag_), .v3 = (d_), .v4 = (e_), \
      .v5 = (f_), .triFlag1 = (flag1_) }
#define gsDPPipeSync() { .op = G_STANDIN_PIPESYNC }
#define gsSPTexture(s_, t_, level_, tile_, on_) \
    { .op = G_STANDIN_TEXTURE, .scaleS = (s_), .scaleT = (t_), .level = (level_), .tile = (tile_), .on = (on_) }
#define gsDPSetCombineLERP(a0, b0, c0, d0, Aa0, Ab0, Ac0, Ad0, a1, b1, c1, d1, Aa1, Ab1, Ac1, Ad1)            \
    { .op = G_STANDIN_COMBINE,                                                                            \
      .combine = { G_CCMUX_##a0, G_CCMUX_##b0, G_CCMUX_##c0, G_CCMUX_##d0, G_ACMUX_##Aa0, G_ACMUX_##Ab0,   \
                   G_ACMUX_##Ac0, G_ACMUX_##Ad0, G_CCMUX_##a1, G_CCMUX_##b1, G_CCMUX_##c1, G_CCMUX_##d1,   \
                   G_ACMUX_##Aa1, G_ACMUX_##Ab1, G_ACMUX_##Ac1, G_ACMUX_##Ad1 } }
/* The mode names expand to their inputs before the combiner macro sees them. */
#define gsDPSetCombineMode(a_, b_) gsDPSetCombineLERP(a_, b_)
#define gsDPSetPrimColor(m_, l_, r_, g_, b_, a_)                                                         \
    { .op = G_STANDIN_PRIMCOLOR, .primM = (m_), .primL = (l_), .primR = (r_), .primG = (g_), .primB = (b_), \
      .primA = (a_) }
#define gsDPSetRenderMode(c0_, c1_) { .op = G_STANDIN_RENDERMODE, .renderMode1 = (c0_), .renderMode2 = (c1_) }
#define gsSPDisplayList(dl_) { .op = G_STANDIN_DL, .dl = (dl_) }
/* A modelview matrix multiplied on and pushed; the argument must be a
   pointer to one Mtx, and the parameters must name the modelview stack. */
#define gsSPMatrix(m_, p_) \
    { .op = G_STANDIN_MATRIX, .mtx = (m_), .mtxParam = (p_), .mtxCheck = 1 / (((p_) & G_MTX_PROJECTION) == 0) }
#define gsSPPopMatrix(n_) { .op = G_STANDIN_POPMATRIX, .mtxParam = (n_), .mtxCheck = 1 / ((n_) == G_MTX_MODELVIEW) }
/* Bits of a texel of size siz_, bytes of an array element for it, and the
   texture memory the texels of format fmt_ may take. */
#define STANDIN_TEXEL_BITS(siz_) (4 << (siz_))
#define STANDIN_ELEMENT_BYTES(siz_) ((siz_) == G_IM_SIZ_4b ? 1 : STANDIN_TEXEL_BITS(siz_) / 8)
#define STANDIN_TEXEL_ROOM(fmt_) ((fmt_) == G_IM_FMT_CI ? 2048 : 4096)
#define STANDIN_BLOCK_BYTES(siz_, width_, height_) ((width_) * (height_) * STANDIN_TEXEL_BITS(siz_) / 8)
#define gsDPLoadTextureBlock(timg_, fmt_, siz_, width_, height_, pal_, cms_, cmt_, masks_, maskt_, shifts_, \
                             shiftt_)                                                                     \
    { .op = G_STANDIN_LOADBLOCK, .timg = (timg_), .fmt = (fmt_), .siz = (siz_), .width = (width_),        \
      .height = (height_), .pal = (pal_), .cms = (cms_), .cmt = (cmt_), .masks = (masks_),                \
      .maskt = (maskt_), .shifts = (shifts_), .shiftt = (shiftt_),                                        \
      .line = ((width_) * STANDIN_TEXEL_BITS(siz_) / 8 + 7) / 8,                                          \
      .elementCheck = 1 / (sizeof((timg_)[0]) == STANDIN_ELEMENT_BYTES(siz_)),                            \
      .blockCheck = 1 / (sizeof(timg_) == STANDIN_BLOCK_BYTES(siz_, width_, height_)),                    \
      .lineCheck = 1 / ((width_) * STANDIN_TEXEL_BITS(siz_) / 8 % 8 == 0),                                \
      .roomCheck = 1 / (STANDIN_BLOCK_BYTES(siz_, width_, height_) <= STANDIN_TEXEL_ROOM(fmt_)) }
#define gsDPLoadTextureBlock_4b(timg_, fmt_, width_, height_, pal_, cms_, cmt_, masks_, maskt_, shifts_, shiftt_) \
    gsDPLoadTextureBlock(timg_, fmt_, G_IM_SIZ_4b, width_, height_, pal_, cms_, cmt_, masks_, maskt_, shifts_,    \
                         shiftt_)
/* A palette of `entries_` 16-bit colours from word first_ of the texture
   memory on (each entry takes a 64-bit word there): it must lie in the
   upper half, words 256 to 511, and the array must hold exactly it. */
#define STANDIN_TLUT(dram_, first_, entries_)                                                      \
    { .op = G_STANDIN_LOADTLUT, .tlut = (dram_), .tlutWord = (first_),                            \
      .tlutCheck = 1 / ((first_) >= 256 && (first_) + (entries_) <= 512 &&                        \
                        sizeof(dram_) == (entries_) * sizeof(unsigned short)) }
#define gsDPLoadTLUT_pal16(pal_, dram_) STANDIN_TLUT(dram_, 256 + (pal_) * 16, 16)
#define gsDPLoadTLUT_pal256(dram_) STANDIN_TLUT(dram_, 256, 256)
#define gsDPSetTextureLUT(type_) { .op = G_STANDIN_TEXTURELUT, .lut = (type_) }

#endif
