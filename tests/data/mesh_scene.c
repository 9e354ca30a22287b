//////////////////////////////////////////////////
/// VORLA 3ds to N64 converter 4/4/1999 5:41pm ///
/// scene.c //////////////////////////////////////
//////////////////////////////////////////////////

#ifndef VORLA_ALIGN8
#ifdef __GNUC__
#define VORLA_ALIGN8 __attribute__((aligned(8)))
#else
#define VORLA_ALIGN8
#endif
#endif

// Each entry is position, flag, texture coordinates, normal and alpha. Edges (0,0,1) and (4,-3,1)
// have cross product (3,4,0), so the unit normal (0.6,0.8,0) becomes bytes 76,102,0. The last
// entry is in no triangle and keeps a zero normal.
Vtx_tn Vtx_Left_Door[] VORLA_ALIGN8 = {
{0,0,0,0,32767,-32768,76,102,0,255},
{0,0,1,0,0,-32768,76,102,0,255},
{4,-3,1,0,512,1536,76,102,0,255},
{12,-4,0,0,1024,2048,0,0,0,255},
};

// Entry 3 is never loaded, because no triangle uses it.
Gfx Vtx_Left_Door_dl[] = {
gsSPVertex(&Vtx_Left_Door[0],1,0),
gsSPVertex(&Vtx_Left_Door[1],1,1),
gsSPVertex(&Vtx_Left_Door[2],1,2),
gsSP1Triangle(0,1,2,0),
gsSPEndDisplayList(),
};

// The first triangle faces +z and the second -z. Entry 1, used only by the first, has 127; the
// shared entries 0 and 2 carry the second's -128.
Vtx_tn Vtx_BOX[] VORLA_ALIGN8 = {
{0,0,0,0,0,0,0,0,-128,255},
{3,0,0,0,0,0,0,0,127,255},
{0,3,0,0,0,0,0,0,-128,255},
{32767,0,0,0,0,0,0,0,-128,255},
};

// Slots 0 and 2 stay loaded for the second triangle, so only entry 3 is fetched between them.
Gfx Vtx_BOX_dl[] = {
gsSPVertex(&Vtx_BOX[0],1,0),
gsSPVertex(&Vtx_BOX[1],1,1),
gsSPVertex(&Vtx_BOX[2],1,2),
gsSP1Triangle(0,1,2,0),
gsSPVertex(&Vtx_BOX[3],1,3),
gsSP1Triangle(0,2,3,0),
gsSPEndDisplayList(),
};

// Texture coordinates have five fraction bits, so 1024 is 32 texels. Entry 0 is the hub of a fan
// whose rim runs along y = 100.
Vtx_tn Vtx_BOX_2[] VORLA_ALIGN8 = {
{0,0,0,0,1024,1024,0,0,-128,255},
{10,100,0,0,512,512,0,0,-128,255},
{20,100,0,0,2048,2048,0,0,-128,255},
{30,100,0,0,0,2048,0,0,-128,255},
{40,100,0,0,0,0,0,0,-128,255},
{50,100,0,0,0,0,0,0,-128,255},
{60,100,0,0,0,0,0,0,-128,255},
{70,100,0,0,0,0,0,0,-128,255},
{80,100,0,0,0,0,0,0,-128,255},
{90,100,0,0,0,0,0,0,-128,255},
{100,100,0,0,0,0,0,0,-128,255},
{110,100,0,0,0,0,0,0,-128,255},
{120,100,0,0,0,0,0,0,-128,255},
{130,100,0,0,0,0,0,0,-128,255},
{140,100,0,0,0,0,0,0,-128,255},
{150,100,0,0,0,0,0,0,-128,255},
{160,100,0,0,0,0,0,0,-128,255},
{170,100,0,0,0,0,0,0,-128,255},
};

// Eighteen entries pass through 16 slots. Entry 16 reuses slot 1 and entry 17 slot 2, whose old
// vertices are finished with; slot 0 must keep the hub, which every triangle uses. Thus triangle
// 0,15,1 draws entries 0, 15 and 16.
Gfx Vtx_BOX_2_dl[] = {
gsSPVertex(&Vtx_BOX_2[0],1,0),
gsSPVertex(&Vtx_BOX_2[1],1,1),
gsSPVertex(&Vtx_BOX_2[2],1,2),
gsSP1Triangle(0,1,2,0),
gsSPVertex(&Vtx_BOX_2[3],1,3),
gsSP1Triangle(0,2,3,0),
gsSPVertex(&Vtx_BOX_2[4],1,4),
gsSP1Triangle(0,3,4,0),
gsSPVertex(&Vtx_BOX_2[5],1,5),
gsSP1Triangle(0,4,5,0),
gsSPVertex(&Vtx_BOX_2[6],1,6),
gsSP1Triangle(0,5,6,0),
gsSPVertex(&Vtx_BOX_2[7],1,7),
gsSP1Triangle(0,6,7,0),
gsSPVertex(&Vtx_BOX_2[8],1,8),
gsSP1Triangle(0,7,8,0),
gsSPVertex(&Vtx_BOX_2[9],1,9),
gsSP1Triangle(0,8,9,0),
gsSPVertex(&Vtx_BOX_2[10],1,10),
gsSP1Triangle(0,9,10,0),
gsSPVertex(&Vtx_BOX_2[11],1,11),
gsSP1Triangle(0,10,11,0),
gsSPVertex(&Vtx_BOX_2[12],1,12),
gsSP1Triangle(0,11,12,0),
gsSPVertex(&Vtx_BOX_2[13],1,13),
gsSP1Triangle(0,12,13,0),
gsSPVertex(&Vtx_BOX_2[14],1,14),
gsSP1Triangle(0,13,14,0),
gsSPVertex(&Vtx_BOX_2[15],1,15),
gsSP1Triangle(0,14,15,0),
gsSPVertex(&Vtx_BOX_2[16],1,1),
gsSP1Triangle(0,15,1,0),
gsSPVertex(&Vtx_BOX_2[17],1,2),
gsSP1Triangle(0,1,2,0),
gsSPEndDisplayList(),
};

