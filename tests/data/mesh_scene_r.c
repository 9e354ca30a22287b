//////////////////////////////////////////////////
/// VORLA 3ds to N64 converter 4/4/1999 5:41pm ///
/// scene_r.c ////////////////////////////////////
//////////////////////////////////////////////////

#ifndef VORLA_ALIGN8
#ifdef __GNUC__
#define VORLA_ALIGN8 __attribute__((aligned(8)))
#else
#define VORLA_ALIGN8
#endif
#endif

// Y and z trade places without a sign change, in positions and normals alike: (4,-3,1) becomes
// (4,1,-3), and normal 76,102,0 becomes 76,0,102. Texture coordinates are untouched.
Vtx_tn Vtx_lv1_Left_Door[] VORLA_ALIGN8 = {
{0,0,0,0,32767,-32768,76,0,102,255},
{0,1,0,0,0,-32768,76,0,102,255},
{4,1,-3,0,512,1536,76,0,102,255},
{12,0,-4,0,1024,2048,0,0,0,255},
};

// Swapping two axes mirrors the mesh, so the corners run 2,1,0 instead of 0,1,2. That keeps the
// front face on the side of the stored normals; in the old order it would face away from them.
Gfx Vtx_lv1_Left_Door_dl[] = {
gsSPVertex(&Vtx_lv1_Left_Door[0],1,0),
gsSPVertex(&Vtx_lv1_Left_Door[1],1,1),
gsSPVertex(&Vtx_lv1_Left_Door[2],1,2),
gsSP1Triangle(2,1,0,0),
gsSPEndDisplayList(),
};

// The normals now lie along y: 127 for entry 1, used only by the first triangle, and -128 for the
// others, matching the second triangle's facing.
Vtx_tn Vtx_lv1_BOX[] VORLA_ALIGN8 = {
{0,0,0,0,0,0,0,-128,0,255},
{3,0,0,0,0,0,0,127,0,255},
{0,0,3,0,0,0,0,-128,0,255},
{32767,0,0,0,0,0,0,-128,0,255},
};

// Both triangles are reversed, the second from 0,2,3 to 3,2,0, while the vertex loads keep their
// order and slots.
Gfx Vtx_lv1_BOX_dl[] = {
gsSPVertex(&Vtx_lv1_BOX[0],1,0),
gsSPVertex(&Vtx_lv1_BOX[1],1,1),
gsSPVertex(&Vtx_lv1_BOX[2],1,2),
gsSP1Triangle(2,1,0,0),
gsSPVertex(&Vtx_lv1_BOX[3],1,3),
gsSP1Triangle(3,2,0,0),
gsSPEndDisplayList(),
};

// The fan now lies in the plane y = 0 with its rim at z = 100, and its normals point along -y.
Vtx_tn Vtx_lv1_BOX_2[] VORLA_ALIGN8 = {
{0,0,0,0,1024,1024,0,-128,0,255},
{10,0,100,0,512,512,0,-128,0,255},
{20,0,100,0,2048,2048,0,-128,0,255},
{30,0,100,0,0,2048,0,-128,0,255},
{40,0,100,0,0,0,0,-128,0,255},
{50,0,100,0,0,0,0,-128,0,255},
{60,0,100,0,0,0,0,-128,0,255},
{70,0,100,0,0,0,0,-128,0,255},
{80,0,100,0,0,0,0,-128,0,255},
{90,0,100,0,0,0,0,-128,0,255},
{100,0,100,0,0,0,0,-128,0,255},
{110,0,100,0,0,0,0,-128,0,255},
{120,0,100,0,0,0,0,-128,0,255},
{130,0,100,0,0,0,0,-128,0,255},
{140,0,100,0,0,0,0,-128,0,255},
{150,0,100,0,0,0,0,-128,0,255},
{160,0,100,0,0,0,0,-128,0,255},
{170,0,100,0,0,0,0,-128,0,255},
};

// Slot numbers, not entry numbers, name the corners: after entry 16 is loaded over slot 1,
// triangle 1,15,0 draws entries 16, 15 and 0. The hub's slot 0 comes last in each triangle because
// of the reversed winding, and no later load may overwrite it.
Gfx Vtx_lv1_BOX_2_dl[] = {
gsSPVertex(&Vtx_lv1_BOX_2[0],1,0),
gsSPVertex(&Vtx_lv1_BOX_2[1],1,1),
gsSPVertex(&Vtx_lv1_BOX_2[2],1,2),
gsSP1Triangle(2,1,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[3],1,3),
gsSP1Triangle(3,2,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[4],1,4),
gsSP1Triangle(4,3,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[5],1,5),
gsSP1Triangle(5,4,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[6],1,6),
gsSP1Triangle(6,5,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[7],1,7),
gsSP1Triangle(7,6,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[8],1,8),
gsSP1Triangle(8,7,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[9],1,9),
gsSP1Triangle(9,8,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[10],1,10),
gsSP1Triangle(10,9,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[11],1,11),
gsSP1Triangle(11,10,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[12],1,12),
gsSP1Triangle(12,11,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[13],1,13),
gsSP1Triangle(13,12,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[14],1,14),
gsSP1Triangle(14,13,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[15],1,15),
gsSP1Triangle(15,14,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[16],1,1),
gsSP1Triangle(1,15,0,0),
gsSPVertex(&Vtx_lv1_BOX_2[17],1,2),
gsSP1Triangle(2,1,0,0),
gsSPEndDisplayList(),
};

