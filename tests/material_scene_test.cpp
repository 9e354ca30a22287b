// With -g each drawn object is drawn in its own material: the colour and
// transparency chunks of the scene's materials, the state the scene list
// sets before each object, the list compiled and replayed, and waypoints
// placed where the scaled and swapped meshes are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "generated_c.h"
#include "scene_builder.h"
#include "scene_run.h"
#include "test_util.h"

namespace {

using scene::Bytes;
using scene::Chunk;
using scene::sceneOf;
using scene::V3;

using testutil::Converted;

using testutil::convertScene;

// Cuts the scene list out of the converted C text, from the first "Gfx Wtx_" through the next "};"
// and its newline; the + 3 keeps that terminator in the result. Output without such an array gives
// an empty string, so a comparison shows a readable mismatch instead of substr throwing on npos.
std::string sceneListOf(const std::string& output) {
    const std::size_t at = output.find("Gfx Wtx_");
    return at == std::string::npos ? "" : output.substr(at, output.find("};\n", at) + 3 - at);
}

// Low byte first, the byte order of a 3DS file: 50 becomes {0x32, 0x00}.
Bytes u16(uint16_t v) { return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes f32(float f) {
    Bytes b;
    scene::putF32(b, f);
    return b;
}
// The components go in as three consecutive floats in r, g, b order, all in one chunk's data.
Bytes floats(float r, float g, float b) {
    Bytes out = f32(r);
    for (float f : {g, b}) {
        const Bytes more = f32(f);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// The colour or percentage is never the data of this chunk itself: the data stays empty and the
// value sits in a sub-chunk, which is why the callers pass a list.
Chunk diffuse(std::vector<Chunk> subs) { return Chunk(0xA020, {}, std::move(subs)); }
Chunk transparency(std::vector<Chunk> subs) { return Chunk(0xA050, {}, std::move(subs)); }
// The id is a parameter because the plain (0x0011) and the gamma (0x0012) colour share this layout
// of three bytes.
Chunk rgb(uint16_t id, uint8_t r, uint8_t g, uint8_t b) { return Chunk(id, Bytes{r, g, b}); }

// A material entry: its name, then the given chunks; a texture map when a
// file name is given.
Chunk materialEntry(const std::string& name, std::vector<Chunk> chunks, const std::string& fileName = "") {
    // The name goes first, the given chunks keep their order, and the texture map comes last. A
    // transparency chunk passed in therefore precedes the texture; a test that needs the other
    // order has to build its entry by hand.
    std::vector<Chunk> subs{scene::materialName(name)};
    // The vector was taken by value, so moving the chunks out leaves the caller's own list alone.
    for (Chunk& c : chunks) subs.push_back(std::move(c));
    if (!fileName.empty()) subs.push_back(scene::textureMap({scene::mapFileName(fileName)}));
    return Chunk(scene::kMaterialEntry, {}, std::move(subs));
}

// A one-face object bound to `material` ("" for none).
Chunk triangle(const std::string& name, const std::string& material, float x = 0.0f) {
    // An empty name adds no face material chunk at all, which is how an unbound object is made. A
    // name is not checked against the scene's materials, so a test can also bind to one that does
    // not exist. The x argument only shifts the triangle: 3 puts its corners at x 3, 4 and 3.
    std::vector<Chunk> faceSubs;
    if (!material.empty()) faceSubs.push_back(scene::faceMaterial(material, {0}));
    return scene::meshObject(name, {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}, {{0, 1, 2}}, {{0, 0}, {1, 0}, {0, 1}},
                             std::move(faceSubs));
}

// These strings are compared character by character with the generated C, so their spacing, commas
// and line ends are part of what is tested.
const char* const kSync = "gsDPPipeSync(),\n";
const char* const kTextureOn = "gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_ON),\n";
const char* const kTextureOff = "gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_OFF),\n";
const char* const kTexel = "gsDPSetCombineMode(G_CC_MODULATERGBA, G_CC_MODULATERGBA),\n";
// The combiner computes (a - b) * c + d for colour and then for alpha. Here the colour is
// (PRIMITIVE - 0) * SHADE + 0 and the alpha (0 - 0) * 0 + PRIMITIVE, so the vertex alpha has no
// say. The second four pairs repeat this for the second cycle.
const char* const kPrimitive =
    "gsDPSetCombineLERP(PRIMITIVE, 0, SHADE, 0, 0, 0, 0, PRIMITIVE, PRIMITIVE, 0, SHADE, 0, 0, 0, 0, PRIMITIVE),\n";
const char* const kShade = "gsDPSetCombineMode(G_CC_SHADE, G_CC_SHADE),\n";
// Written only when the opacity changes from one drawn object to the next, so it is kept apart
// from the per-material state strings below.
const char* const kTranslucent = "gsDPSetRenderMode(G_RM_AA_ZB_XLU_SURF, G_RM_AA_ZB_XLU_SURF2),\n";
const char* const kOpaque = "gsDPSetRenderMode(G_RM_AA_ZB_OPA_SURF, G_RM_AA_ZB_OPA_SURF2),\n";
// The load of a 32 x 32 texture. The two 5s are the wrap masks, the power of two of each side: 2^5
// = 32.
std::string load(const std::string& material) {
    return "gsDPLoadTextureBlock(Text_" + material +
           ", G_IM_FMT_RGBA, G_IM_SIZ_16b,\n\t\t32,32, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
           "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n";
}
// The two leading zeros are the level-of-detail arguments; the colour and alpha follow as 0 to
// 255.
std::string prim(int r, int g, int b, int a) {
    return "gsDPSetPrimColor(0, 0, " + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) +
           ", " + std::to_string(a) + "),\n";
}
std::string call(const std::string& object) { return "gsSPDisplayList(Vtx_" + object + "_dl),\n"; }

// Wood is textured (an image no reader converts: a blank 32 x 32 array),
// Red a 24-bit colour, Glass a float colour and 50 % transparent.
std::vector<Chunk> materials() {
    // Wood's own colour of 9, 9, 9 must not show up in any list, since its texture takes
    // precedence. Glass comes out as 0, 128, 255 with alpha 128, because 0.5 * 255 = 127.5 rounds
    // up, for the colour and for the 50 % alike.
    std::vector<Chunk> out;
    out.push_back(materialEntry("Wood", {diffuse({rgb(0x0011, 9, 9, 9)})}, "wood.gif"));
    out.push_back(materialEntry("Red", {diffuse({rgb(0x0011, 255, 0, 0)})}));
    out.push_back(materialEntry("Glass", {diffuse({Chunk(0x0010, floats(0.0f, 0.5f, 1.0f))}),
                                          transparency({Chunk(0x0030, u16(50))})}));
    return out;
}

TEST(MaterialScene, EachObjectIsDrawnInItsMaterialsState) {
    // Each state is complete in itself: it begins with a sync and says whether texturing is on,
    // whatever the object before it used. Only the render mode is left out, because it depends on
    // the previous object.
    const std::string woodState = std::string(kSync) + kTextureOn + load("Wood") + kTexel;
    const std::string redState = std::string(kSync) + kTextureOff + prim(255, 0, 0, 255) + kPrimitive;
    const std::string glassState = std::string(kSync) + kTextureOff + prim(0, 128, 255, 128) + kPrimitive;
    const std::string unboundState = std::string(kSync) + kTextureOff + kShade;
    // In the first case A and B share Wood, so its state is written once before two calls, and E
    // needs the opaque mode because D was translucent. In the second, U names a material that does
    // not exist and is drawn as unbound, while the waypoint #lamp gets no call and does not split
    // R from R2, although it names another material.
    const struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> objects;  // name, material
        std::string list;
    } cases[] = {
        {"every change, ending textured",
         {{"A", "Wood"}, {"B", "Wood"}, {"C", "Red"}, {"D", "Glass"}, {"E", ""}, {"F", "Glass"}, {"G", "Wood"}},
         woodState + call("A") + call("B") + redState + call("C") + glassState + kTranslucent + call("D") +
             unboundState + kOpaque + call("E") + glassState + kTranslucent + call("F") + woodState + kOpaque +
             call("G") + kSync + kTextureOff},
        {"ending translucent, a waypoint and an unknown name between",
         {{"U", "Nothing"}, {"R", "Red"}, {"#lamp", "Wood"}, {"R2", "Red"}, {"Gl", "Glass"}},
         unboundState + call("U") + redState + call("R") + call("R2") + glassState + kTranslucent + call("Gl") +
             kSync + kOpaque},
        {"ending colour only and opaque: nothing to undo", {{"R", "Red"}}, redState + call("R")},
    };
    // A new temporary directory for each case keeps one run's output from being read as another's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        std::vector<Chunk> chunks = materials();
        for (const auto& o : c.objects) chunks.push_back(triangle(o.first, o.second));
        const Converted run = convertScene(dir, sceneOf(std::move(chunks)), {"-g:f3dex"});
        ASSERT_EQ(run.status, 0) << run.console;
        // The whole array is compared, so a superfluous command fails the case just as a missing
        // or misplaced one does.
        EXPECT_EQ(sceneListOf(run.output), "Gfx Wtx_out_dl[] = {\n" + c.list + "gsSPEndDisplayList(),\n};\n");
    }
}

TEST(MaterialScene, CompiledAndReplayedEveryObjectHasItsMaterialsState) {
    testutil::TempDir dir;
    std::vector<Chunk> chunks = materials();
    // Frost is textured and 50 % transparent: its alpha reaches the
    // combiner through the primitive colour.
    chunks.push_back(materialEntry("Frost", {transparency({Chunk(0x0030, u16(50))})}, "wood.gif"));
    // The order makes each object change state: texture to colour, opaque to translucent and back,
    // and Wood a second time after other materials, which forces a second load.
    for (const auto& o : std::vector<std::pair<const char*, const char*>>{
             {"A", "Wood"}, {"C", "Red"}, {"D", "Glass"}, {"E", ""}, {"F", "Wood"}, {"G", "Glass"}, {"H", "Frost"}}) {
        chunks.push_back(triangle(o.first, o.second));
    }
    // The prefix given with -p ends up in the names looked for below, such as Wtx_lv_out_dl and
    // Text_lv_Wood.
    const Converted run = convertScene(dir, sceneOf(std::move(chunks)), {"-g:f3dex2", "-p:lv_"});
    ASSERT_EQ(run.status, 0) << run.console;
    const generated::File file = generated::parse(run.output);
    // The message is only evaluated when the assertion fails, so front() is reached only with at
    // least one error in the list.
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    std::string diagnostics;
    // A compile failure is reported but does not stop the test, so the replay below can still show
    // what is wrong with the list.
    EXPECT_EQ(generated::compileWhole(run.path, file, diagnostics), 0) << diagnostics;
    const generated::SceneReplay replay = generated::replaySceneList(file, "Wtx_lv_out_dl", 32);
    ASSERT_TRUE(replay.errors.empty()) << replay.errors.front();
    // These are the states in force at each draw, not the commands written for it, so values left
    // by earlier objects appear too. E is unbound, yet still has Glass's primitive colour, which
    // its shade combiner ignores. A and C have no render mode because nothing sets one before D.
    const struct {
        const char* list;
        const char* texture;
        const char* textureSwitch;
        const char* combiner;
        const char* primColour;
        const char* renderMode;
    } expected[] = {
        {"Vtx_lv_A_dl", "Text_lv_Wood", "G_ON", "G_CC_MODULATERGBA", "", ""},
        {"Vtx_lv_C_dl", "", "G_OFF", "PRIMITIVE", "255,0,0,255", ""},
        {"Vtx_lv_D_dl", "", "G_OFF", "PRIMITIVE", "0,128,255,128", "G_RM_AA_ZB_XLU_SURF"},
        {"Vtx_lv_E_dl", "", "G_OFF", "G_CC_SHADE", "0,128,255,128", "G_RM_AA_ZB_OPA_SURF"},
        {"Vtx_lv_F_dl", "Text_lv_Wood", "G_ON", "G_CC_MODULATERGBA", "0,128,255,128", "G_RM_AA_ZB_OPA_SURF"},
        {"Vtx_lv_G_dl", "", "G_OFF", "PRIMITIVE", "0,128,255,128", "G_RM_AA_ZB_XLU_SURF"},
        {"Vtx_lv_H_dl", "Text_lv_Frost", "G_ON", "TEXEL0_PRIM_ALPHA", "255,255,255,128", "G_RM_AA_ZB_XLU_SURF"},
    };
    // This has to stop the test on a mismatch, since the loop indexes the draws by the positions
    // of the expected table.
    ASSERT_EQ(replay.draws.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const generated::Draw& d = replay.draws[i];
        SCOPED_TRACE(d.list);
        EXPECT_EQ(d.list, expected[i].list);
        EXPECT_EQ(d.texture, expected[i].texture);
        EXPECT_EQ(d.textureSwitch, expected[i].textureSwitch);
        EXPECT_EQ(d.combiner, expected[i].combiner);
        EXPECT_EQ(d.primColour, expected[i].primColour);
        EXPECT_EQ(d.renderMode, expected[i].renderMode);
        // Each object was built with a single face, so one triangle must arrive under its own
        // state.
        EXPECT_EQ(d.triangles.size(), 1u);
    }
    // Wood for A, Wood again for F, and Frost for H; the colour-only and unbound objects load
    // nothing.
    EXPECT_EQ(replay.textureLoads, 3u);
    // H, drawn last, is both textured and translucent, so the end of the list has to undo both.
    EXPECT_EQ(replay.renderModeAtEnd, "G_RM_AA_ZB_OPA_SURF");
    EXPECT_EQ(replay.textureSwitchAtEnd, "G_OFF");
}

// The primitive colour a colour-only material's chunks give.
TEST(MaterialScene, ColourAndTransparencyChunksOfEachKind) {
    // Channels scale by 255 and round: 0.25 gives 63.75, so 64, and 0.2 gives 51. Alpha is what
    // transparency leaves over: 20 % gives 204, and 0.004 gives 253.98, so 254. In the oversized
    // case the 300-byte chunk also discards the valid 4, 5, 6 before it, and the grey of a
    // material without colour is used.
    const struct Case {
        const char* what;
        std::vector<Chunk> chunks;
        std::string colour;  // the primitive colour line, alpha included
    } cases[] = {
        {"24-bit", {diffuse({rgb(0x0011, 10, 20, 30)})}, prim(10, 20, 30, 255)},
        {"float, rounded", {diffuse({Chunk(0x0010, floats(0.5f, 0.25f, 1.0f))})}, prim(128, 64, 255, 255)},
        {"gamma 24-bit alone", {diffuse({rgb(0x0012, 1, 2, 3)})}, prim(1, 2, 3, 255)},
        {"gamma float alone", {diffuse({Chunk(0x0013, floats(0.0f, 1.0f, 0.2f))})}, prim(0, 255, 51, 255)},
        {"plain after gamma wins", {diffuse({rgb(0x0012, 1, 2, 3), rgb(0x0011, 4, 5, 6)})}, prim(4, 5, 6, 255)},
        {"no colour chunk: mid grey", {}, prim(128, 128, 128, 255)},
        {"a colour chunk too large to read: mid grey",
         {diffuse({rgb(0x0011, 4, 5, 6), Chunk(0x0099, Bytes(300, 0))})}, prim(128, 128, 128, 255)},
        {"transparency 0 %", {transparency({Chunk(0x0030, u16(0))})}, prim(128, 128, 128, 255)},
        {"transparency 50 %", {transparency({Chunk(0x0030, u16(50))})}, prim(128, 128, 128, 128)},
        {"transparency 100 %", {transparency({Chunk(0x0030, u16(100))})}, prim(128, 128, 128, 0)},
        {"transparency 0.5 as a float", {transparency({Chunk(0x0031, f32(0.5f))})}, prim(128, 128, 128, 128)},
        {"transparency 1.0 as a float", {transparency({Chunk(0x0031, f32(1.0f))})}, prim(128, 128, 128, 0)},
        // The least transparency there is: still translucent.
        {"transparency 0.004 as a float", {transparency({Chunk(0x0031, f32(0.004f))})}, prim(128, 128, 128, 254)},
        {"both, either order",
         {transparency({Chunk(0x0030, u16(20))}), diffuse({rgb(0x0011, 7, 8, 9)})}, prim(7, 8, 9, 204)},
    };
    // Each case runs the whole conversion on a scene with one material and one object, so the list
    // holds a single primitive colour line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        // The case table is const, so the chunks are copied before they are moved into the entry.
        std::vector<Chunk> chunks = c.chunks;
        const Converted run =
            convertScene(dir, sceneOf({materialEntry("M", std::move(chunks)), triangle("T", "M")}), {"-g:f3d"});
        ASSERT_EQ(run.status, 0) << run.console;
        const std::string list = sceneListOf(run.output);
        // Only the colour line is searched for; the order of the commands around it is checked by
        // the tests above.
        EXPECT_NE(list.find(c.colour), std::string::npos) << list;
        // Only a material below full opacity draws translucent.
        EXPECT_EQ(list.find(kTranslucent) != std::string::npos, c.colour.find(", 255),") == std::string::npos) << list;
    }
}

// A material of alpha 0 draws nothing: with -g the console says so after
// the material's own lines (also under -q), once, whether its transparency
// chunk comes before or after its texture file; without -g nothing is said.
TEST(MaterialScene, FullyTransparentMaterialIsWarnedOf) {
    // The text starts with a newline, so a position found for it is that of the blank line before
    // the warning, right after the material's last line.
    const std::string warning = "\nWarning \"Ghost\" is fully transparent; what it colours draws nothing\n";
    auto full = [] { return transparency({Chunk(0x0030, u16(100))}); };
    // Built by hand because materialEntry can only put the texture last. Without a texture the
    // second flag makes no difference, as the transparency then follows the name either way.
    auto ghost = [&](bool textured, bool transparencyLast) {
        std::vector<Chunk> subs{scene::materialName("Ghost")};
        if (!transparencyLast) subs.push_back(full());
        if (textured) subs.push_back(scene::textureMap({scene::mapFileName("none.png")}));
        if (transparencyLast) subs.push_back(full());
        return Chunk(scene::kMaterialEntry, {}, std::move(subs));
    };
    // An empty `before` on a warned case means that the warning must open the console. The 99 %
    // case leaves 255 * 0.01 = 2.55 of alpha, which does not round to 0, so it stays silent.
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        Chunk material;
        std::string before;  // what the warning follows
        bool warned;
    } cases[] = {
        {"colour only", {"-g:f3d"}, ghost(false, false), "Name:Ghost\n", true},
        {"quiet", {"-g:f3dex2", "-q"}, ghost(false, false), "", true},
        {"textured", {"-g:f3dex"}, ghost(true, false), "Dim:0,0\n", true},
        {"transparency after the texture", {"-g:f3dex"}, ghost(true, true), "Dim:0,0\n", true},
        {"99 %", {"-g:f3d"}, materialEntry("Ghost", {transparency({Chunk(0x0030, u16(99))})}), "", false},
        {"float 1.0", {"-g:f3d"}, materialEntry("Ghost", {transparency({Chunk(0x0031, f32(1.0f))})}), "Name:Ghost\n", true},
        {"without -g", {}, ghost(false, false), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        // The triangle is bound to Ghost in every case, so what varies is the material and the
        // options alone.
        const Converted run = convertScene(dir, sceneOf({c.material, triangle("T", "Ghost")}), c.options);
        ASSERT_EQ(run.status, 0) << run.console;
        const std::size_t at = run.console.find(warning);
        EXPECT_EQ(at != std::string::npos, c.warned) << run.console;
        // The checks below use the position as an offset, which has no meaning when the warning is
        // absent; a wrongly absent one has already failed above.
        if (at == std::string::npos) continue;
        // Searching again from one character further on finds a second copy, if there is one.
        EXPECT_EQ(run.console.find(warning, at + 1), std::string::npos) << "once: " << run.console;
        // Compares the text that ends exactly where the warning begins: for "Name:Ghost" and its
        // newline, the 11 characters before it.
        EXPECT_EQ(run.console.substr(at - c.before.size(), c.before.size()), c.before) << run.console;
        // Comparing an empty string would succeed at any position, so the position itself is
        // checked here.
        if (c.before.empty()) {
            EXPECT_EQ(at, 0u) << run.console;  // -q: nothing before it
        }
    }
}

// A colour or transparency chunk whose length field is below its header's 6
// bytes (down to the most negative length) ends the walk with the walker's
// message, as any other chunk of such a length does.
TEST(MaterialScene, ColourChunkWithALengthBelowItsHeaderIsABadLength) {
    // 5 is the largest length still too short for the 6-byte header; the last two are negative
    // when read as signed.
    for (const uint32_t length : {0u, 5u, 0x80000000u, 0xFFFFFFFFu}) {
        for (const uint16_t id : {uint16_t{0xA020}, uint16_t{0xA050}}) {
            SCOPED_TRACE(std::to_string(id) + " " + std::to_string(length));
            testutil::TempDir dir;
            // The data is an ordinary three bytes, so only the length written over it below can be
            // what the converter rejects.
            Chunk bad(id, Bytes{1, 2, 3});
            bad.withLength(length);
            const Converted run = convertScene(dir, sceneOf({materialEntry("M", {bad}), triangle("T", "M")}), {"-g:f3d"});
            EXPECT_EQ(run.status, 1) << run.console;
            // The console prints the length as a signed number: 0x80000000 appears as -2147483648
            // and 0xFFFFFFFF as -1.
            const std::string message =
                "\nError: bad chunk length " + std::to_string(static_cast<int32_t>(length)) + "\n";
            EXPECT_NE(run.console.find(message), std::string::npos) << run.console;
        }
    }
}

// B names a material that the scene does not define. That is reported on the console but is no
// error: the run must still end with status 0.
TEST(MaterialScene, FaceMaterialTraceAndRecordCapacity) {
    testutil::TempDir dir;
    const Converted run = convertScene(
        dir, sceneOf({materialEntry("Red", {diffuse({rgb(0x0011, 255, 0, 0)})}), triangle("A", "Red"),
                      triangle("B", "Blue")}),
        {"-g:f3d"});
    ASSERT_EQ(run.status, 0) << run.console;
    // The face count line runs straight into the result with no space or line break between them;
    // the expected text keeps that.
    EXPECT_NE(run.console.find("Applying \"Red\" to:\n1 FacesColour material.\n"), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("Applying \"Blue\" to:\n1 FacesCouldn't Find Material.\n"), std::string::npos);

    // Each material takes a record, textured or not: 64 fit, a 65th does not.
    for (const int count : {64, 65}) {
        SCOPED_TRACE(count);
        std::vector<Chunk> chunks;
        // With 64 the names run from M0 to M63. The triangle uses M63, the last one that fits, to
        // show that the final record can be found and not merely stored.
        for (int i = 0; i < count; ++i) chunks.push_back(materialEntry("M" + std::to_string(i), {}));
        chunks.push_back(triangle("T", "M63"));
        const Converted many = convertScene(dir, sceneOf(std::move(chunks)), {"-g:f3d"});
        if (count == 64) {
            EXPECT_EQ(many.status, 0) << many.console;
            EXPECT_NE(many.console.find("Applying \"M63\" to:\n1 FacesColour material.\n"), std::string::npos);
        } else {
            // Only a failing status and the message are asked for, not a particular status value.
            EXPECT_NE(many.status, 0);
            EXPECT_NE(many.console.find("\nScene has too many materials (MAX:64)\n"), std::string::npos);
        }
    }
}

TEST(MaterialScene, WithoutTheOptionColourChunksChangeNothing) {
    // The same scene with its colour and transparency chunks and without:
    // the C files and consoles agree but for the main chunk's size echo.
    testutil::TempDir dir;
    // Both scenes hold the same materials and objects. With false, Red is still there but has no
    // chunks besides its name, so any difference in the output must come from the colour and
    // transparency chunks.
    const auto build = [](bool colours) {
        std::vector<Chunk> chunks;
        std::vector<Chunk> red;
        if (colours) red = {diffuse({rgb(0x0011, 255, 0, 0)}), transparency({Chunk(0x0030, u16(50))})};
        chunks.push_back(materialEntry("Red", std::move(red)));
        chunks.push_back(materialEntry("Wood", {}, "wood.gif"));
        chunks.push_back(triangle("W", "Wood"));
        chunks.push_back(triangle("R", "Red"));
        chunks.push_back(triangle("#lamp", "", 3.0f));
        return sceneOf(std::move(chunks));
    };
    // Scale and swap are switched on to have the comparison cover the path of these options
    // without -g as well.
    const Converted plain = convertScene(dir, build(false), {"-s:2", "-r"});
    const Converted coloured = convertScene(dir, build(true), {"-s:2", "-r"});
    ASSERT_EQ(plain.status, 0) << plain.console;
    EXPECT_EQ(plain.output, coloured.output);
    // The scene with colour chunks is larger, so the size echoed before "Defining" differs between
    // the two runs; everything from that word on must agree.
    const auto afterSize = [](const std::string& console) { return console.substr(console.find("Defining")); };
    EXPECT_EQ(afterSize(plain.console), afterSize(coloured.console));
    // Without -g a colour-only material is not found by the faces that name it, even though the
    // scene contains it.
    EXPECT_NE(coloured.console.find("1 FacesCouldn't Find Material.\n"), std::string::npos);
    // The old form of the list: a load and the calls, with no sync, combiner or render mode. The
    // waypoint #lamp has no call.
    EXPECT_EQ(sceneListOf(coloured.output), "Gfx Wtx_out_dl[] = {\n" + load("Wood") + call("W") + call("R") +
                                                "gsSPEndDisplayList(),\n};\n");
}

TEST(MaterialScene, WaypointsFollowTheMeshTransform) {
    // The lamp's vertices average (10.75, -3.5, 5.25). Without -g a call
    // takes the scene's x, z, y; with -g the meshes' x, y, z.
    const std::vector<V3> lamp{{10.5f, -3.0f, 5.0f}, {11.0f, -4.0f, 5.5f}};
    // The average is scaled first, then swapped, and cut toward zero last. With -s:2 it becomes
    // (21.5, -7, 10.5) and so 21, -7, 10; cutting first would give 20, -6, 10. With -sy:-2 and -r,
    // y turns into 7 and then moves to the last place. A negative value loses its fraction without
    // rounding down: -3.5 gives -3.
    const struct Case {
        std::vector<std::string> options;
        std::vector<long> call;
    } cases[] = {
        {{}, {10, 5, -3}},                        // without -g: as the scene placed it
        {{"-s:2"}, {10, 5, -3}},                  // without -g the scale never reaches it
        {{"-r"}, {10, 5, -3}},                    // nor the swap
        {{"-g:f3d"}, {10, -3, 5}},
        {{"-g:f3d", "-s:2"}, {21, -7, 10}},
        {{"-g:f3d", "-r"}, {10, 5, -3}},          // swapped as a vertex is
        {{"-g:f3d", "-c"}, {10, -3, 5}},          // never centred
        {{"-g:f3dex2", "-sy:-2", "-r"}, {10, 5, 7}},
        {{"-g:f3dex", "-sx:-1", "-sz:3", "-r", "-c"}, {-10, 15, -3}},
    };
    for (const Case& c : cases) {
        std::string label;
        // The options joined together name the case in a failure; the first case has none and an
        // empty label.
        for (const std::string& o : c.options) label += o + " ";
        SCOPED_TRACE(label);
        testutil::TempDir dir;
        const Converted run = convertScene(
            dir, sceneOf({triangle("Box", ""), scene::object("#lamp1", {scene::triMesh({scene::vertexList(lamp),
                                                                                      scene::faceList({})})})}),
            c.options);
        ASSERT_EQ(run.status, 0) << run.console;
        const generated::File file = generated::parse(run.output);
        // at() below throws for a missing key, so the function's presence is asserted first, with
        // the whole output as the message.
        ASSERT_EQ(file.waypointFunctions.count("Way_out"), 1u) << run.output;
        const std::vector<generated::WaypointCall>& calls = file.waypointFunctions.at("Way_out");
        ASSERT_EQ(calls.size(), 1u);
        // The function name comes from the object's: "#lamp1" loses its mark and its digit and is
        // put in capitals.
        EXPECT_EQ(calls[0].function, "Way_LAMP");
        // The outer parentheses keep the preprocessor from splitting the braced list at its commas
        // into more macro arguments.
        EXPECT_EQ((std::vector<long>{calls[0].x, calls[0].y, calls[0].z}), c.call);
    }
}

// The packaged 3ds Max scene's colour-only objects no longer take the
// texture of the one textured object before them.
TEST(MaterialScene, PackagedSceneDrawsColourOnlyObjectsWithoutTheTexture) {
    // Stays empty if the command cannot be started or lists no such file; the test is then
    // skipped, not failed.
    std::string path;
    if (std::FILE* list = ::popen("dpkg -L assimp-testmodels 2>/dev/null", "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, list) != nullptr) {
            std::string p(line);
            while (!p.empty() && p.back() == '\n') p.pop_back();
            // 20 is the length of the file name. The size is checked first because size() - 20
            // would wrap around for a shorter line.
            if (p.size() >= 20 && p.compare(p.size() - 20, 20, "cubes_with_alpha.3DS") == 0) path = p;
        }
        ::pclose(list);
    }
    if (path.empty() || !testutil::fileExists(path)) GTEST_SKIP() << "assimp-testmodels is not installed";
    testutil::TempDir dir;
    // The output name is relative to the temporary directory the program runs in, and its stem
    // gives the list its name, Wtx_alpha_dl.
    const testutil::RunResult r = testutil::runProcess(testutil::vorlaBinary(), {"-g:f3d", path, "alpha.c"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.console;
    const generated::File file = generated::parse(testutil::readFile(dir.file("alpha.c")));
    std::string diagnostics;
    EXPECT_EQ(generated::compileWhole(dir.file("alpha.c"), file, diagnostics), 0) << diagnostics;
    const generated::SceneReplay replay = generated::replaySceneList(file, "Wtx_alpha_dl");
    ASSERT_TRUE(replay.errors.empty()) << replay.errors.front();
    std::size_t textured = 0, translucent = 0;
    for (const generated::Draw& d : replay.draws) {
        SCOPED_TRACE(d.list);
        // An object without a texture must have texturing switched off explicitly; otherwise it
        // would be drawn with the texture left by an earlier one.
        if (d.texture.empty()) {
            EXPECT_EQ(d.textureSwitch, "G_OFF");
            EXPECT_EQ(d.combiner, "PRIMITIVE");
        } else {
            ++textured;
            EXPECT_EQ(d.texture, "Text_01___Default");
            EXPECT_EQ(d.textureSwitch, "G_ON");
        }
        // Counted for textured and untextured objects alike, since the render mode does not depend
        // on the texture.
        translucent += d.renderMode == "G_RM_AA_ZB_XLU_SURF" ? 1 : 0;
    }
    EXPECT_EQ(replay.draws.size(), 5u);
    EXPECT_EQ(textured, 1u);
    EXPECT_EQ(translucent, 1u);  // the material named Transparent
    // However the translucent object is placed among the five, the list must leave the opaque mode
    // behind.
    EXPECT_EQ(replay.renderModeAtEnd, "G_RM_AA_ZB_OPA_SURF");
}

}  // namespace
