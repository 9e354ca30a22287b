/* Stand-in for the declarations of the console graphics library that a
   generated file uses, for compiling generated files in the tests. It is
   included before the file (cc -include); the file itself includes nothing.

   The types are laid out so that mistakes in the generated text fail to
   compile: a vertex load takes a pointer to Vtx_tn, a list call a Gfx list,
   a texture load a texel array, and buffer slots are 4-bit fields, so a slot
   of 16 or more overflows (-Woverflow). */
#ifndef VORLA_GRAPHICS_STANDIN_H
#define VORLA_GRAPHICS_STANDIN_H

typedef struct {
    short ob[3];          /* position */
    unsigned short flag;
    short tc[2];          /* texture coordinate */
    signed char n[3];     /* normal */
    unsigned char a;      /* alpha */
} Vtx_tn;

typedef struct Gfx Gfx;
struct Gfx {
    unsigned char op;
    unsigned int count : 5; /* vertices loaded: 1 to 16 */
    unsigned int v0 : 4;    /* buffer slots: 0 to 15 */
    unsigned int v1 : 4;
    unsigned int v2 : 4;
    unsigned int triFlag : 2;
    const Vtx_tn *vtx;
    const Gfx *dl;
    const unsigned short *timg;
    unsigned char fmt, siz, pal;
    unsigned short width, height;
    unsigned char cms, cmt, masks, maskt, shifts, shiftt;
};

#define G_STANDIN_END 1
#define G_STANDIN_VTX 2
#define G_STANDIN_TRI1 3
#define G_STANDIN_DL 4
#define G_STANDIN_LOADBLOCK 5

#define G_IM_FMT_RGBA 0
#define G_IM_SIZ_16b 2
#define G_TX_NOMIRROR 0
#define G_TX_MIRROR 1
#define G_TX_WRAP 0
#define G_TX_CLAMP 2
#define G_TX_NOLOD 0

#define gsSPEndDisplayList() { .op = G_STANDIN_END }
#define gsSPVertex(v_, n_, v0_) { .op = G_STANDIN_VTX, .vtx = (v_), .count = (n_), .v0 = (v0_) }
#define gsSP1Triangle(a_, b_, c_, flag_) \
    { .op = G_STANDIN_TRI1, .v0 = (a_), .v1 = (b_), .v2 = (c_), .triFlag = (flag_) }
#define gsSPDisplayList(dl_) { .op = G_STANDIN_DL, .dl = (dl_) }
#define gsDPLoadTextureBlock(timg_, fmt_, siz_, width_, height_, pal_, cms_, cmt_, masks_, maskt_, shifts_, \
                             shiftt_)                                                                     \
    { .op = G_STANDIN_LOADBLOCK, .timg = (timg_), .fmt = (fmt_), .siz = (siz_), .width = (width_),        \
      .height = (height_), .pal = (pal_), .cms = (cms_), .cmt = (cmt_), .masks = (masks_),                \
      .maskt = (maskt_), .shifts = (shifts_), .shiftt = (shiftt_) }

#endif
