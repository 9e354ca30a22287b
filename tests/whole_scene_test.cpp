// A whole scene converted by the program as a process: textured materials
// (a BMP and a CEL image), mesh objects bound to them, an object without a
// material and a waypoint, against the console text and the C file worked
// out by hand.
#include <gtest/gtest.h>

#include <string>

#include "generated_c.h"
#include "image_builder.h"
#include "scene_builder.h"
#include "test_util.h"
#include "text_compare.h"

namespace {

using namespace scene;
using image::Rgb;

// One scene and its two images, built afresh in each test that uses them. The chunks are members
// rather than locals so that the expected console text can take each object's size from the same
// chunk that went into the file. Members are initialised in the order they are declared, so the
// four objects must stay above the chunk that takes them in.
struct WholeScene {
    // Carries texture coordinates and a material. The dashes in both names are there to be
    // changed: they come out as Box_1 and Crate_Wood, as C names need. A coordinate of 1 is
    // written as 2048.
    Chunk box = meshObject("Box-1", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 7}}, {{0, 0}, {1, 0}, {0, 1}},
                           {faceMaterial("Crate-Wood", {0})});
    // Has a material but no texture coordinates, and a slanted face that gives a normal worth
    // checking. The edges (0,0,1) and (4,-3,1) have the cross product (3,4,0) of length 5, so the
    // normal is (0.6,0.8,0); times 127 that is 76.2 and 101.6, written as 76 and 102.
    Chunk tri = meshObject("Tri", {{0, 0, 0}, {0, 0, 1}, {4, -3, 1}}, {{0, 1, 2, 7}}, {}, {faceMaterial("Tiles", {0})});
    // The object that becomes a waypoint instead of a mesh: the call made for it is Way_LAMP,
    // without the # and the digit and in capitals. Its corners (1,2,3) and (3,4,5) average to
    // whole numbers, so rounding plays no part here.
    Chunk lamp = meshObject("#lamp2", {{1, 2, 3}, {3, 4, 5}}, {{0, 1, 1, 7}});
    // Fractions on both sides of zero show that vertices are cut toward zero: 12.7 gives 12 where
    // rounding would give 13, and -4.2 gives -4 where rounding down would give -5. It has no
    // material, and so tests what an object without one is drawn with.
    Chunk plain = meshObject("Plain", {{12.7f, -4.2f, 0}, {13.7f, -4.2f, 0}, {12.7f, -3.2f, 0}}, {{0, 1, 2, 7}});
    // Stone names no image, so it shows up in the console text but gets neither a texel array nor
    // a load. The order of materials and objects here is the order expected in the trace and in
    // the C file.
    Chunk file = mainChunk({
        Chunk(0x0002, Bytes{3, 0, 0, 0}),
        editor({
            material("Crate-Wood", "crate.bmp"),
            material("Stone"),
            material("Tiles", "tiles.cel"),
            box,
            tri,
            lamp,
            plain,
        }),
        keyframer(),
    });

    // Four different colours, so that a flipped, mirrored or channel-swapped image can't pass. The
    // texels hold five bits a channel with the lowest bit set: red is 0xf801, green 0x7c1, blue
    // 0x3f and white 0xffff.
    static Bytes crate() {
        // Top row red, green; bottom row blue, white.
        return image::bmp(2, 2, [](int x, int y) {
            if (y == 0) return x == 0 ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
            return x == 0 ? Rgb{0, 0, 255} : Rgb{255, 255, 255};
        });
    }
    static Bytes tiles() {
        // The first function gives the palette, with channels up to 63, the second the palette
        // index of each pixel. Pixels use indices 1 to 3 and leave the black entry 0 out, so a
        // palette read one entry off would change the texels. Unlike those of the bitmap, these
        // texels have their lowest bit clear.
        return image::cel(
            3, 1,
            [](int i) {
                return i == 1 ? Rgb{63, 0, 0} : i == 2 ? Rgb{0, 63, 0} : i == 3 ? Rgb{0, 0, 63} : Rgb{0, 0, 0};
            },
            [](int x, int) -> uint8_t { return static_cast<uint8_t>(x + 1); });
    }
};

// The 3 x 1 tiles written 4 x 4, worked by hand. Each texel covers 3/4 of
// a pixel's width: texel 0 lies in pixel 0 (63, 0, 0); texel 1 takes 1/3 of
// pixel 0 and 2/3 of pixel 1 (0, 63, 0), averaging (21, 42, 0); texel 2 takes
// 2/3 of pixel 1 and 1/3 of pixel 2 (0, 0, 63), averaging (0, 42, 21); texel
// 3 lies in pixel 2. Palette words: 0xf800, 0x5540, 0x554, 0x3e; the one row
// is repeated four times.
std::vector<unsigned> tilesTexels() {
    std::vector<unsigned> texels;
    for (int row = 0; row < 4; ++row) texels.insert(texels.end(), {0xf800, 0x5540, 0x554, 0x3e});
    return texels;
}

// An object's trace; a mesh whose largest side is below 16 units is warned
// about with that side (`collapsedSide`, as %f prints it) after its vertices.
std::string objectTrace(const std::string& name, const Chunk& object, int vertices, int maps, const std::string& faces,
                        const std::string& collapsedSide = "") {
    // The size is that of the object's whole chunk, taken from the chunk itself, so it follows a
    // change to the object. The name must be passed as it is printed, with dashes already
    // replaced.
    std::string t = "Object:\"" + name + "\"\nSize:" + std::to_string(object.bytes().size()) + "\n";
    t += "Creating " + std::to_string(vertices) + " VTXS:\n";
    if (!collapsedSide.empty()) {
        t += "\nWarning \"" + name + "\" spans only " + collapsedSide +
             " units and loses its shape in whole-number vertices; scale the scene with -s\n";
    }
    // A negative count stands for an object without texture coordinates, whose trace lacks the
    // line altogether; 0 would still print one.
    if (maps >= 0) t += "Creating " + std::to_string(maps) + " MapCoords:\n";
    // The line passed in differs between a mesh and a waypoint. The lines about applied materials
    // are left to the caller, as they follow the normals.
    t += "Locals:\n" + faces + "Constructing Normals:\n";
    return t;
}

// The load of a 4 x 4 texture: masks log2(4) = 2, and shift 5 - 2 = 3
// stretches UV 0..1 (32 texels) over 4.
std::string load(const std::string& texture) {
    // The sizes, masks and shifts are fixed text, so this fits only textures written as 4 x 4,
    // which both images of the scene are.
    return "gsDPLoadTextureBlock(Text_lv_" + texture +
           ", G_IM_FMT_RGBA, G_IM_SIZ_16b,\n\t\t4,4, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
           "\t\t2,2, 3, 3),\n";
}

// The body is the list of texels with a line break after every tenth and none after the last,
// since the closing brace follows the last texel directly.
std::string texelArray(const std::string& name, const std::string& body) {
    return "static Gfx Text_lv_" + name + "_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\n" +
           "unsigned short Text_lv_" + name + "[] VORLA_ALIGN8 = {\n" + body + "};\n\n";
}

// Fits only a mesh of three vertices and one face: each vertex is loaded by a command of its own
// into slots 0 to 2, then one triangle joins them. Each vertex line must bring its own comma and
// line break.
std::string meshSections(const std::string& name, const std::string& vertexLines) {
    const std::string v = "Vtx_lv_" + name;
    return "Vtx_tn " + v + "[] VORLA_ALIGN8 = {\n" + vertexLines + "};\n\n" + "Gfx " + v + "_dl[] = {\n" + "gsSPVertex(&" + v +
           "[0],1,0),\ngsSPVertex(&" + v + "[1],1,1),\ngsSPVertex(&" + v + "[2],1,2),\n" +
           "gsSP1Triangle(0,1,2,0),\ngsSPEndDisplayList(),\n};\n\n";
}

// The prefix lv_ has to appear in the names of texel arrays, vertex arrays and display lists, but
// not in those of the waypoint functions.
TEST(WholeScene, ConsoleAndCFileByteForByte) {
    testutil::TempDir dir;
    WholeScene s;
    ASSERT_TRUE(writeFile(dir.file("scene.3ds"), s.file.bytes()));
    ASSERT_TRUE(writeFile(dir.file("crate.bmp"), WholeScene::crate()));
    ASSERT_TRUE(writeFile(dir.file("tiles.cel"), WholeScene::tiles()));
    // Plain file names with the directory as working directory keep the temporary path out of the
    // SRC and DEST lines, which would otherwise differ from run to run.
    const testutil::RunResult r =
        testutil::runProcess(testutil::vorlaBinary(), {"scene.3ds", "-p:lv_", "scene.c"}, dir.path());
    EXPECT_EQ(r.status, 0);

    // Box_1, Tri and Plain are warned about as too small. The lamp spans only 2 units but is no
    // mesh, so no side is passed for it. Plain has no line about an applied material.
    const std::string console =
        "VORLA'0.1 3ds to N64 display list converter\n"
        "\nSRC:[scene.3ds]\nDEST:[scene.c]\nPREFIX:[lv_]\n"
        "3ds size:" + std::to_string(s.file.bytes().size()) + "\n"
        "Defining a Material:\nName:Crate_Wood\nFilename:crate.bmp\nDim:2,2\n"
        "\nWarning \"CRATE.BMP\" is 2x2, written as 4x4 to fit the texture memory\n"
        "Defining a Material:\nName:Stone\n"
        "Defining a Material:\nName:Tiles\nFilename:tiles.cel\n<CEL Fmt>\nDim:3,1\n"
        "\nWarning \"TILES.CEL\" is 3x1, written as 4x4 to fit the texture memory\n" +
        objectTrace("Box_1", s.box, 3, 3, "Creating 1 DLS:\n", "1.000000") + "Applying \"Crate_Wood\" to:\n1 Faces\n" +
        objectTrace("Tri", s.tri, 3, -1, "Creating 1 DLS:\n", "4.000000") + "Applying \"Tiles\" to:\n1 Faces\n" +
        objectTrace("#lamp2", s.lamp, 2, -1, "Creating WayPoint:\n") +
        objectTrace("Plain", s.plain, 3, -1, "Creating 1 DLS:\n", "1.000000");
    EXPECT_TRUE(testutil::sameText(r.console, console));

    // The title line is 12 characters and 38 slashes, 50 in all. A vertex line holds the position,
    // a 0, the two texture coordinates, the normal and 255. In the scene list each load stands
    // before the object that uses it, and Plain follows Tri without a load.
    const std::string file =
        "//////////////////////////////////////////////////\n" + std::string(vorla::kCreditLine) +
        "/// scene.c " + std::string(38, '/') + "\n" +
        "//////////////////////////////////////////////////\n\n" + std::string(vorla::kAlignmentBlock) +
        // The bitmap's bottom row comes first: blue, white, then red, green.
        texelArray("Crate_Wood",
                   "0x3f,0x3f,0xffff,0xffff,0x3f,0x3f,0xffff,0xffff,0xf801,0xf801,\n0x7c1,0x7c1,0xf801,0xf801,0x7c1,0x7c1") +
        texelArray("Tiles", "0xf800,0x5540,0x554,0x3e,0xf800,0x5540,0x554,0x3e,0xf800,0x5540,\n"
                            "0x554,0x3e,0xf800,0x5540,0x554,0x3e") +
        meshSections("Box_1",
                     "{0,0,0,0,0,0,0,0,127,255},\n{1,0,0,0,2048,0,0,0,127,255},\n{0,1,0,0,0,2048,0,0,127,255},\n") +
        meshSections("Tri",
                     "{0,0,0,0,0,0,76,102,0,255},\n{0,0,1,0,0,0,76,102,0,255},\n{4,-3,1,0,0,0,76,102,0,255},\n") +
        meshSections("Plain",
                     "{12,-4,0,0,0,0,0,0,127,255},\n{13,-4,0,0,0,0,0,0,127,255},\n{12,-3,0,0,0,0,0,0,127,255},\n") +
        "Gfx Wtx_lv_scene_dl[] = {\n" + load("Crate_Wood") + "gsSPDisplayList(Vtx_lv_Box_1_dl),\n" + load("Tiles") +
        "gsSPDisplayList(Vtx_lv_Tri_dl),\ngsSPDisplayList(Vtx_lv_Plain_dl),\ngsSPEndDisplayList(),\n};\n\n"
        "extern void Way_LAMP(int x,int y,int z);\n\nvoid Way_scene(void)\n{\nWay_LAMP(2,4,3);\n}\n";
    EXPECT_TRUE(testutil::sameText(testutil::readFile(dir.file("scene.c")), file));
}

TEST(WholeScene, CompilesAndItsSceneListDrawsEachObjectWithItsTexture) {
    testutil::TempDir dir;
    WholeScene s;
    ASSERT_TRUE(writeFile(dir.file("scene.3ds"), s.file.bytes()));
    ASSERT_TRUE(writeFile(dir.file("crate.bmp"), WholeScene::crate()));
    ASSERT_TRUE(writeFile(dir.file("tiles.cel"), WholeScene::tiles()));
    ASSERT_EQ(testutil::runProcess(testutil::vorlaBinary(), {"scene.3ds", "-p:lv_", "scene.c"}, dir.path()).status, 0);
    // From here the file is judged by what it means: it is parsed, compiled and its scene list
    // replayed, so a mistake shared by the program and the hand-written text above can still show.
    const generated::File file = generated::parse(testutil::readFile(dir.file("scene.c")));
    // The message after the check is evaluated only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();
    EXPECT_TRUE(file.otherLines.empty()) << file.otherLines.front();
    std::string diagnostics;
    EXPECT_EQ(generated::compileWhole(dir.file("scene.c"), file, diagnostics), 0) << diagnostics;

    EXPECT_EQ(file.texelArrayOrder, (std::vector<std::string>{"Text_lv_Crate_Wood", "Text_lv_Tiles"}));
    // Enlarged 2 x 2 times, each pixel is repeated.
    EXPECT_EQ(file.texels.at("Text_lv_Crate_Wood"),
              (std::vector<unsigned>{0x3f, 0x3f, 0xffff, 0xffff, 0x3f, 0x3f, 0xffff, 0xffff, 0xf801, 0xf801, 0x7c1,
                                     0x7c1, 0xf801, 0xf801, 0x7c1, 0x7c1}));
    EXPECT_EQ(file.texels.at("Text_lv_Tiles"), tilesTexels());

    const generated::SceneReplay replay = generated::replaySceneList(file, "Wtx_lv_scene_dl");
    EXPECT_TRUE(replay.errors.empty()) << replay.errors.front();
    const generated::Triangle face{0, 1, 2};
    // Stops the test on a wrong count, because the loop below indexes three draws. The lamp is a
    // waypoint and adds none.
    ASSERT_EQ(replay.draws.size(), 3u);
    const struct {
        const char* list;
        const char* texture;
    } expected[] = {{"Vtx_lv_Box_1_dl", "Text_lv_Crate_Wood"},
                    {"Vtx_lv_Tri_dl", "Text_lv_Tiles"},
                    {"Vtx_lv_Plain_dl", "Text_lv_Tiles"}};  // no material: drawn with the texture loaded last
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(replay.draws[i].list, expected[i].list);
        EXPECT_EQ(replay.draws[i].texture, expected[i].texture) << expected[i].list;
        EXPECT_EQ(replay.draws[i].triangles, std::vector<generated::Triangle>{face}) << expected[i].list;
    }
    // Three draws with two loads: nothing is loaded for Plain.
    EXPECT_EQ(replay.textureLoads, 2u);

    EXPECT_EQ(file.waypointDeclarations, std::vector<std::string>{"Way_LAMP"});
    // Must hold before at(), which throws for a missing name.
    ASSERT_EQ(file.waypointFunctions.count("Way_scene"), 1u);
    const std::vector<generated::WaypointCall>& calls = file.waypointFunctions.at("Way_scene");
    ASSERT_EQ(calls.size(), 1u);
    // The lamp's vertices average (2, 3, 4); the call takes x, z, y.
    EXPECT_EQ(calls[0].function, "Way_LAMP");
    EXPECT_EQ(std::vector<long>({calls[0].x, calls[0].y, calls[0].z}), std::vector<long>({2, 4, 3}));
}

TEST(WholeScene, ExampleSceneDrawsTheTexturedCrateAndPlacesBothLamps) {
    testutil::TempDir dir;
    // Runs in the examples directory so that the scene is found by its plain name, and writes to a
    // full path in the temporary directory so that the source tree stays unchanged.
    const testutil::RunResult run = testutil::runProcess(testutil::vorlaBinary(), {"scene.3ds", dir.file("example.c")},
                                                         testutil::sourceDir() + "/examples");
    ASSERT_EQ(run.status, 0) << run.console;
    const generated::File file = generated::parse(testutil::readFile(dir.file("example.c")));
    std::string diagnostics;
    EXPECT_EQ(generated::compileWhole(dir.file("example.c"), file, diagnostics), 0) << diagnostics;
    EXPECT_EQ(file.texelArrays.at("Text_Crate_Wood"), 1024u);
    // The list is named after the destination, example.c, and not after scene.3ds; the waypoint
    // function follows the same rule. Without -p the names carry no prefix.
    const generated::SceneReplay replay = generated::replaySceneList(file, "Wtx_example_dl");
    EXPECT_TRUE(replay.errors.empty()) << replay.errors.front();
    ASSERT_EQ(replay.draws.size(), 2u);
    EXPECT_EQ(replay.draws[0].list, "Vtx_Crate_01_dl");
    EXPECT_EQ(replay.draws[0].texture, "Text_Crate_Wood");
    EXPECT_EQ(replay.draws[0].triangles.size(), 12u);
    EXPECT_EQ(replay.draws[1].list, "Vtx_Pyramid_dl");
    EXPECT_EQ(replay.draws[1].triangles.size(), 6u);
    ASSERT_EQ(file.waypointFunctions.count("Way_example"), 1u);
    const std::vector<generated::WaypointCall>& calls = file.waypointFunctions.at("Way_example");
    ASSERT_EQ(calls.size(), 2u);
    // Each lamp stands where its vertices average, truncated, as x, z, y:
    // #lamp1 at (-120.5, 79.58, 151.33), #lamp2 at (120, -81.42, 151.33).
    EXPECT_EQ(calls[0].function, "Way_LAMP");
    // The cut is toward zero: -120.5 gives -120, and below -81.42 gives -81.
    EXPECT_EQ(std::vector<long>({calls[0].x, calls[0].y, calls[0].z}), std::vector<long>({-120, 151, 79}));
    EXPECT_EQ(std::vector<long>({calls[1].x, calls[1].y, calls[1].z}), std::vector<long>({120, 151, -81}));
}

// The whole-file checks must be able to fail: faulty text is caught.
TEST(WholeFileChecks, CatchFaultyText) {
    // A small file with one of each section: 16 texels for a 4 x 4 load, a vertex array with its
    // list, a scene list and a waypoint call.
    const std::string good =
        std::string(vorla::kAlignmentBlock) +
        "static Gfx Text_T_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\n"
        "unsigned short Text_T[] VORLA_ALIGN8 = {\n0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,\n0x0,0x0,0x0,0x0,0x0,0xffff};\n\n"
        "Vtx_tn Vtx_A[] VORLA_ALIGN8 = {\n{0,0,0,0,0,0,0,0,127,255},\n};\n\n"
        "Gfx Vtx_A_dl[] = {\ngsSPVertex(&Vtx_A[0],1,0),\ngsSP1Triangle(0,0,0,0),\ngsSPEndDisplayList(),\n};\n\n"
        "Gfx Wtx_s_dl[] = {\n"
        "gsDPLoadTextureBlock(Text_T, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n"
        "\t\t4,4, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
        "\t\t2,2, 3, 3),\n"
        "gsSPDisplayList(Vtx_A_dl),\ngsSPEndDisplayList(),\n};\n\n"
        "extern void Way_T(int x,int y,int z);\n\nvoid Way_s(void)\n{\nWay_T(1,2,3);\n}\n";
    testutil::TempDir dir;
    std::string diagnostics;
    testutil::writeText(dir.file("good.c"), good);
    const generated::File goodFile = generated::parse(good);
    // The unchanged text must pass first, otherwise the faults below could be rejected for some
    // other reason.
    ASSERT_EQ(generated::compileWhole(dir.file("good.c"), goodFile, diagnostics), 0) << diagnostics;
    ASSERT_TRUE(generated::replaySceneList(goodFile, "Wtx_s_dl").errors.empty());

    const std::pair<std::string, std::string> compileFaults[] = {
        {"0xffff};", "0xffff,"},                              // an array left open
        {"0xffff}", "0x10000}"},                              // a texel beyond 16 bits
        {"extern void Way_T", "extern void Way_U"},           // a call of an undeclared type
        {"gsSPDisplayList(Vtx_A_dl)", "gsSPDisplayList(Vtx_A)"},  // a call of a vertex array
        {"(Text_T, G_IM", "(Text_U, G_IM"},                   // a load of no texel array
    };
    for (const auto& fault : compileFaults) {
        std::string text = good;
        // Only the first match is replaced. If the good text is edited and a passage no longer
        // occurs, find gives npos and replace throws, so a fault can't silently go untested.
        text.replace(text.find(fault.first), fault.first.size(), fault.second);
        testutil::writeText(dir.file("bad.c"), text);
        EXPECT_NE(generated::compileWhole(dir.file("bad.c"), generated::parse(text), diagnostics), 0) << fault.second;
    }

    // These are checked without a compiler, by parsing and replaying alone. A load of 8 x 2 still
    // makes 16 texels, so comparing counts would miss it, while the masks of 2 speak of sides of
    // 4.
    const std::pair<std::string, std::string> replayFaults[] = {
        {"4,4, 0", "16,16, 0"},                                  // another block size
        {"4,4, 0", "8,2, 0"},                                    // the same count, another shape
        {"2,2, 3, 3", "2,2, G_TX_NOLOD, G_TX_NOLOD"},            // UV 0..1 spanning 32 texels
        {"(Text_T, G_IM", "(Text_U, G_IM"},                      // no such texel array
        {"gsSPDisplayList(Vtx_A_dl),", "gsSPDisplayList(Vtx_B_dl),"},  // no such list
        {"gsSPDisplayList(Vtx_A_dl),\ngsSPEndDisplayList(),", "gsSPDisplayList(Vtx_A_dl),"},  // no end
    };
    for (const auto& fault : replayFaults) {
        std::string text = good;
        text.replace(text.find(fault.first), fault.first.size(), fault.second);
        EXPECT_FALSE(generated::replaySceneList(generated::parse(text), "Wtx_s_dl").errors.empty()) << fault.second;
    }
}

}  // namespace
