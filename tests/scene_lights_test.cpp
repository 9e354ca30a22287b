// Whole conversions with the scene's own lights (-l, -l:bake): the lights
// array and its command in the scene list, the baked Vtx_t colours, the
// options' rules and the bad input, each file compiled in its profile, the
// preview lit by the same lights, and the emulator drawing it so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu_compare.h"
#include "generated_c.h"
#include "scene_builder.h"
#include "scene_run.h"
#include "stb_png.h"
#include "test_util.h"

namespace {

using scene::Bytes;
using scene::Chunk;
using scene::sceneOf;
using scene::Tri;
using scene::V3;
using testutil::Converted;
using testutil::convertScene;

// A 100 x 100 quad in the plane z = 0, facing +Z, one smoothing group.
Chunk floorQuad() {
    // Both triangles run counter-clockwise seen from +Z and share the diagonal from corner 0 to
    // corner 2, so every corner's normal is straight +Z. The exact colours and directions expected
    // in the tests rely on that.
    return scene::meshObject("Floor", {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}}, {{0, 1, 2}, {0, 2, 3}});
}

// Ambient (10, 20, 30) and "Sun", (200, 100, 50), far straight above the quad.
Bytes litQuad(std::vector<Chunk> more = {}) {
    // The corners lie about 70.7 units off the sun's axis. At height 2000 even a corner sees n.l =
    // 2000 / 2001.25 = 0.9994, so 200 comes to 199.87 and rounds back to 200. A much lower sun
    // would break the whole-number expectations below.
    std::vector<Chunk> chunks{scene::ambientLight(scene::byteColour(10, 20, 30)), floorQuad(),
                              scene::lightObject("Sun", {0, 0, 2000}, {scene::byteColour(200, 100, 50)})};
    // The extra chunks go behind the sun, so the sun stays the first light whatever a test adds.
    // The vector came in by value, so moving from it leaves the caller's chunks alone.
    for (Chunk& c : more) chunks.push_back(std::move(c));
    return sceneOf(std::move(chunks));
}

// Gives the text after the first `from` up to the next `to`. An empty result means either that a
// marker is missing or that nothing lies between them, so a check that something is absent proves
// nothing unless another check shows the piece was found.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t a = text.find(from);
    if (a == std::string::npos) return "";
    // The search starts behind `from`, so an earlier `to` in the file cannot end the piece too
    // soon.
    const std::size_t b = text.find(to, a + from.size());
    return b == std::string::npos ? "" : text.substr(a + from.size(), b - a - from.size());
}

// A compile status of 0 means success. The check is not fatal, so a failure prints the diagnostics
// and the remaining cases still run.
void expectCompiles(const Converted& r) {
    std::string diagnostics;
    EXPECT_EQ(generated::compile(r.path, diagnostics), 0) << diagnostics;
}

// The last three numbers of each light are its direction as signed bytes, 127 being full length.
// The sun stands at (0, 0, 2000) from the quad's centre, giving 0, 0, 127; -r carries that height
// into y, and -sz:-1 turns its sign. -s:2 changes nothing here, because a direction has no size.
TEST(SceneLights, TheListSetsTheScenesLightsBeforeItsFirstObject) {
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string lights;  // the array's text
    } cases[] = {
        {"above", {"-g:f3dex2", "-l"},
         "Lights1 Lights_out = gdSPDefLights1(\n\t10, 20, 30,\n\t200, 100, 50, 0, 0, 127);\n\n"},
        {"swapped and scaled", {"-g:f3d", "-l", "-r", "-s:2", "-p:lvl_"},
         "Lights1 Lights_lvl_out = gdSPDefLights1(\n\t10, 20, 30,\n\t200, 100, 50, 0, 127, 0);\n\n"},
        {"mirrored", {"-g:f3dex", "-l", "-sz:-1"},
         "Lights1 Lights_out = gdSPDefLights1(\n\t10, 20, 30,\n\t200, 100, 50, 0, 0, -127);\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        std::vector<std::string> options = c.options;
        // The header's path depends on this case's own temporary directory, so it cannot stand in
        // the table and is added to a copy of the options.
        options.push_back("-d:" + dir.file("out.h"));
        const Converted r = convertScene(dir, litQuad(), options);
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_NE(r.console.find("Scene lights in the scene list"), std::string::npos);
        const std::size_t array = r.output.find(c.lights);
        const std::size_t list = r.output.find("Gfx Wtx_");
        ASSERT_NE(array, std::string::npos) << r.output;
        // The list names the array, and C needs the array defined before that use.
        EXPECT_LT(array, list);
        // First in the list, before the first object's material state.
        const std::string prefix = c.options.size() > 4 ? "lvl_" : "";
        // The prefix above is picked by the number of options: only the second case has more than
        // four, so a new case must keep to that or the test must change. The longest command is 32
        // characters with its newline, so a window of 40 holds it, and position 0 proves that
        // nothing comes before it.
        EXPECT_EQ(r.output.substr(r.output.find('\n', list) + 1, 40).find("gsSPSetLights1(Lights_" + prefix + "out),\n"), 0u);
        const std::string header = testutil::readFile(dir.file("out.h"));
        EXPECT_NE(header.find("extern Lights1 Lights_" + prefix + "out;\n"), std::string::npos) << header;
        expectCompiles(r);
    }
}

// Each light would give other numbers if measured from the wrong point. From the origin the omni
// light at (1050, 0, 100) would lean almost wholly along x, while from the centre (1050, 0, 0) it
// is 0, 0, 127. The spot's direction is its position less its target, (0, 0, 100), wherever the
// quad is.
TEST(SceneLights, ASpotlightPointsFromItsTargetAndThePointsFromTheDrawnCentre) {
    // The quad moved to x 1000..1100: an omni light at x 1050 above it is
    // straight up from its centre; a spot beside it aims straight down.
    const Bytes bytes = sceneOf(
        {scene::meshObject("Floor", {{1000, -50, 0}, {1100, -50, 0}, {1100, 50, 0}, {1000, 50, 0}}, {{0, 1, 2}, {0, 2, 3}}),
         scene::lightObject("Omni", {1050, 0, 100}, {scene::byteColour(1, 2, 3)}),
         scene::lightObject("Spot", {0, 0, 100}, {scene::byteColour(4, 5, 6), scene::spotlight({0, 0, 0}, 20, 40)}),
         scene::lightObject("Off", {0, 0, 100}, {scene::lightOff()})});
    // The empty string stands for no extra option. With -c the result must be the same, so moving
    // the drawing to its centre must not change how the lights stand to it.
    for (const char* centre : {"", "-c"}) {
        SCOPED_TRACE(centre);
        testutil::TempDir dir;
        std::vector<std::string> options{"-g:f3dex2", "-l"};
        if (*centre != '\0') options.push_back(centre);
        const Converted r = convertScene(dir, bytes, options);
        ASSERT_EQ(r.status, 0) << r.console;
        // Black without an ambient chunk; the light that is off left out.
        EXPECT_NE(r.output.find("Lights2 Lights_out = gdSPDefLights2(\n\t0, 0, 0,\n\t1, 2, 3, 0, 0, 127,\n\t4, 5, 6, 0, 0, 127);"),
                  std::string::npos)
            << r.output;
        expectCompiles(r);
    }
}

// Light k has red k and no other colour, so a row's first number tells which light it came from.
// There is no ambient chunk, so the baked sum holds the lights alone.
TEST(SceneLights, EightLightsKeepTheFirstSeven) {
    std::vector<Chunk> chunks{floorQuad()};
    for (int k = 1; k <= 8; ++k) {
        chunks.push_back(scene::lightObject("L" + std::to_string(k), {0, 0, 10000},
                                            {scene::byteColour(static_cast<uint8_t>(k), 0, 0)}));
    }
    for (const char* profile : {"-g:f3d", "-g:f3dex", "-g:f3dex2"}) {
        SCOPED_TRACE(profile);
        testutil::TempDir dir;
        // The chunks are passed as a copy because each profile, and the baking run after the loop,
        // builds its scene from them again.
        const Converted r = convertScene(dir, sceneOf(chunks), {profile, "-l"});
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_NE(r.console.find("\nWarning \"L8\" is the scene's light 8; the scene list sets the first 7, it is left out\n"),
                  std::string::npos)
            << r.console;
        // The seventh light must bring no warning, which pins the limit at seven kept rather than
        // six.
        EXPECT_EQ(r.console.find("\"L7\" is the scene's light"), std::string::npos);
        // The check for light 8 looks only at the array's own text, and finding light 7 in it
        // first shows that the piece was really cut out.
        const std::string array = between(r.output, "Lights7 Lights_out = gdSPDefLights7(", ");");
        EXPECT_NE(array.find("\t7, 0, 0, 0, 0, 127"), std::string::npos) << array;
        EXPECT_EQ(array.find("\t8, 0, 0"), std::string::npos);
        EXPECT_NE(r.output.find("gsSPSetLights7(Lights_out),"), std::string::npos);
        expectCompiles(r);
    }
    // Baking has no such limit: all eight add up, and nothing is warned of.
    testutil::TempDir dir;
    const Converted r = convertScene(dir, sceneOf(chunks), {"-g:f3dex2", "-l:bake"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(r.console.find("Warning"), std::string::npos) << r.console;
    // Each light falls a hair short of its full value at the corners, so the shares must be added
    // before they are made whole: cutting each one down first would give 0 + 1 + ... + 7 = 28, not
    // 36.
    EXPECT_NE(r.output.find(",{36,0,0,255}}"), std::string::npos) << r.output;  // 1 + 2 + ... + 8
}

// A light that is switched off counts as none, so the scene warns and keeps its plain output. The
// warning says -l for both forms of the option.
TEST(SceneLights, ASceneWithoutLightsKeepsItsFile) {
    for (const char* option : {"-l", "-l:bake"}) {
        SCOPED_TRACE(option);
        // Two directories keep the second run from writing over the first one's result.
        testutil::TempDir with, without;
        const Bytes bytes = sceneOf({floorQuad(), scene::lightObject("Off", {0, 0, 9}, {scene::lightOff()})});
        const Converted a = convertScene(with, bytes, {"-g:f3dex2", option});
        const Converted b = convertScene(without, bytes, {"-g:f3dex2"});
        ASSERT_EQ(a.status, 0);
        EXPECT_NE(a.console.find("\nWarning: the scene has no lights; -l leaves the lighting to the game\n"),
                  std::string::npos)
            << a.console;
        // The same file but for the header comment, which names its path.
        EXPECT_EQ(a.output.substr(a.output.find("\n\n")), b.output.substr(b.output.find("\n\n")));
    }
}

TEST(SceneLights, BakedColoursInVtxTRowsWithTheLightingOff) {
    for (const char* profile : {"-g:f3d", "-g:f3dex", "-g:f3dex2"}) {
        SCOPED_TRACE(profile);
        testutil::TempDir dir;
        const Converted r =
            convertScene(dir, litQuad(), {profile, "-l:bake", "-d:" + dir.file("out.h")});
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_NE(r.console.find("Scene lights baked into vertex colours"), std::string::npos);
        // Ambient + colour at every corner: the light is far straight above.
        const std::string array = between(r.output, "Vtx_t Vtx_Floor[] VORLA_ALIGN8 = {\n", "};");
        ASSERT_FALSE(array.empty()) << r.output;
        // The colour takes the place where a lit vertex holds its normal: 10 + 200, 20 + 100 and
        // 30 + 50, with alpha 255.
        EXPECT_EQ(array, "{{-50,-50,0},0,{0,0},{210,120,80,255}},\n{{50,-50,0},0,{0,0},{210,120,80,255}},\n"
                         "{{50,50,0},0,{0,0},{210,120,80,255}},\n{{-50,50,0},0,{0,0},{210,120,80,255}},\n");
        EXPECT_EQ(r.output.find("Lights"), std::string::npos);
        const std::string list = between(r.output, "Gfx Wtx_out_dl[] = {\n", "};");
        // While G_LIGHTING is on, the graphics processor reads those four bytes as a normal and
        // alpha, so it has to be cleared before the first object is drawn.
        EXPECT_EQ(list.find("gsSPClearGeometryMode(G_LIGHTING),\n"), 0u) << list;
        const std::string tail = "gsSPSetGeometryMode(G_LIGHTING),\ngsSPEndDisplayList(),\n";
        // Lighting is switched on again as the last step before the end, so that lists drawn after
        // this one find it as they expect.
        EXPECT_EQ(list.substr(list.size() - tail.size()), tail) << list;
        // The header has to declare the same type as the array, Vtx_t, or a C file that includes
        // both gets conflicting declarations.
        EXPECT_NE(testutil::readFile(dir.file("out.h")).find("extern Vtx_t Vtx_Floor[];"), std::string::npos);
        expectCompiles(r);
    }
}

// Two rules are tested: -l needs -g, whatever other options stand beside it, and the text after
// the letter must be nothing or :bake. An empty value, as in "-l:", is refused too. A refused run
// ends with status 2 and creates no output file.
TEST(SceneLights, OptionsThatCannotBeTaken) {
    const struct Case {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"-l"}, "\nInvalid Parameter(-l): -l needs -g\n"},
        {{"-l:bake", "-r"}, "\nInvalid Parameter(-l:bake): -l needs -g\n"},
        {{"-g:f3dex2", "-l:baked"}, "\nInvalid Parameter(-l:baked)\n"},
        {{"-l:", "-g:f3dex2"}, "\nInvalid Parameter(-l:)\n"},
        {{"-g:f3dex2", "-lx"}, "\nInvalid Parameter(-lx)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testutil::TempDir dir;
        const Converted r = convertScene(dir, litQuad(), c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
        EXPECT_FALSE(testutil::fileExists(r.path));
    }
    // The letters in any case.
    testutil::TempDir dir;
    const Converted r = convertScene(dir, litQuad(), {"-G:F3DEX2", "-L:BAKE"});
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.output.find("Vtx_t Vtx_Floor"), std::string::npos);
}

TEST(SceneLights, BadLightsAreLeftOutWithAWarning) {
    // The chunk inside this light carries only two bytes, too few for its kind, which makes it the
    // case of a light shorter than its data.
    Chunk cut = scene::lightObject("Cut", {0, 0, 100}, {Chunk(0x465B, Bytes{0, 0})});
    const Bytes bytes = litQuad({std::move(cut), scene::lightObject("Nan", {0, NAN, 100}, {}),
                                 scene::lightObject("Huge", {0, 0, 100}, {scene::multiplier(INFINITY)})});
    testutil::TempDir dir;
    const Converted r = convertScene(dir, bytes, {"-g:f3dex2", "-l"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("\nWarning \"Cut\" is a light chunk shorter than its data; it is left out\n"),
              std::string::npos)
        << r.console;
    // One has a bad position and the other an infinite multiplier, but both are reported with the
    // same message under their own names.
    for (const char* name : {"Nan", "Huge"}) {
        EXPECT_NE(r.console.find(std::string("\nWarning \"") + name +
                                 "\" is a light whose position, colour or parameters are not finite numbers; it is left out\n"),
                  std::string::npos)
            << r.console;
    }
    EXPECT_NE(r.output.find("Lights1 Lights_out"), std::string::npos);  // the sun alone
    // A bad ambient colour leaves the ambient out, black.
    const Bytes badAmbient = sceneOf({scene::ambientLight(scene::floatColour(NAN, 0, 0)), floorQuad(),
                                      scene::lightObject("Sun", {0, 0, 2000}, {scene::byteColour(200, 100, 50)})});
    // Only the ambient part is lost: the sun still gets its array, with 0, 0, 0 in the ambient's
    // place.
    const Converted a = convertScene(dir, badAmbient, {"-g:f3dex2", "-l"});
    EXPECT_NE(a.console.find("\nWarning: the ambient light's colour is not a finite number; it is left out\n"),
              std::string::npos)
        << a.console;
    EXPECT_NE(a.output.find("gdSPDefLights1(\n\t0, 0, 0,"), std::string::npos);
}

struct Pixel {
    // A colour channel is 0 to 255, so -1 can never match an expected value, and a picture that
    // fails to load fails the comparison instead of passing as black.
    int r = -1, g = -1, b = -1;
};

// The preview's pixel at the picture's middle, which the quad covers.
Pixel middlePixel(const std::string& png) {
    int w = 0, h = 0, n = 0;
    // The final 3 makes stb_image return three bytes a pixel whatever the file holds, which is why
    // the index below multiplies by 3 and not by n.
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 3);
    Pixel out{};
    if (data == nullptr) return out;
    // Rows are packed without padding. In a 320 x 240 picture the pixel is 120 * 320 + 160 =
    // 38560, so its red is at byte 115680.
    const std::size_t i = (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w / 2)) * 3;
    out = Pixel{data[i], data[i + 1], data[i + 2]};
    stbi_image_free(data);
    return out;
}

// Both ways of lighting must give the same pixel, the sums of ambient and sun: 210, 120, 80.
TEST(SceneLights, ThePreviewLightsWithTheScenesLights) {
    // No material: the shade alone (G_CC_SHADE), white times the light.
    const struct Case {
        const char* option;
        Pixel expected;
    } cases[] = {
        {"-l", {210, 120, 80}},       // ambient + colour x n.l, n.l = 1
        {"-l:bake", {210, 120, 80}},  // the baked colour itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        testutil::TempDir dir;
        const Converted r = convertScene(dir, litQuad(), {"-g:f3dex2", c.option, "-v:" + dir.file("pic.png")});
        ASSERT_EQ(r.status, 0) << r.console;
        const Pixel got = middlePixel(dir.file("pic.png"));
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
    }
}

// The emulator draws the lit scenes as the preview does: the lights of the
// scene list, and the baked colours with the lighting off.
TEST(SceneLights, TheEmulatorLightsAsThePreview) {
    VORLA_SKIP_WITHOUT_EMULATOR();
    // A faceted pyramid (flat faces) on a floor, both of one material, under
    // two coloured lights and a ranged spot straight above.
    const std::vector<uint32_t> flat(4, 0);
    // The pyramid's base is at z = 1, just over the floor at 0, so the two do not share a plane.
    // The spot is 250 units from the tip, inside its start range of 300, and 400 from the floor's
    // middle, beyond it, so its falloff comes into play.
    const Bytes bytes = sceneOf(
        {scene::ambientLight(scene::byteColour(30, 30, 30)), scene::material("Clay"),
         scene::meshObject("Floor", {{-300, -300, 0}, {300, -300, 0}, {300, 300, 0}, {-300, 300, 0}},
                           {{0, 1, 2}, {0, 2, 3}}, {}, {scene::faceMaterial("Clay", {0, 1})}),
         scene::meshObject("Pyramid", {{0, 0, 150}, {-100, -100, 1}, {100, -100, 1}, {100, 100, 1}, {-100, 100, 1}},
                           {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}, {},
                           {scene::faceMaterial("Clay", {0, 1, 2, 3}), scene::smoothingGroups(flat)}),
         scene::lightObject("Red", {-400, 0, 300}, {scene::byteColour(150, 30, 30)}),
         scene::lightObject("Blue", {400, 100, 200}, {scene::byteColour(30, 40, 160)}),
         scene::lightObject("Spot", {0, 0, 400},
                            {scene::byteColour(120, 120, 120), scene::spotlight({0, 0, 0}, 40, 80),
                             scene::rangeStart(300), scene::rangeEnd(900)})});
    for (const char* option : {"-l", "-l:bake"}) {
        SCOPED_TRACE(option);
        testutil::TempDir dir;
        // The comparison takes a path, so the scene has to be on disk before it runs.
        ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), bytes));
        const emu::Comparison c = emu::convertAndCompare(dir, dir.file("in.3ds"), {"-r", "-g:f3dex2", option}, {});
        emu::expectMatching(c, std::string("scene lights ") + option);
    }
}

}  // namespace
