// The picture of the converted scene (-v): the preview scene made from what
// the emitters recorded, and whole runs whose pictures are compared pixel by
// pixel with a reference, with each other and with their mirror.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "fixture_scenes.h"
#include "gfx/material_state.h"
#include "gfx_commands.h"
#include "preview/converted_scene.h"
#include "preview/render.h"
#include "scene_builder.h"
#include "stb_png.h"
#include "test_util.h"

namespace {

using namespace vorla;
using namespace fixtures;

// ---- the preview scene made from a record ------------------------------

VertexEntry entry(int16_t x, int16_t y, int16_t z, int16_t s = 0, int16_t t = 0) {
    VertexEntry e{};
    e.x = x;
    e.y = y;
    e.z = z;
    e.s = s;
    e.t = t;
    e.nz = 127;
    return e;
}

using gfxcmd::load;
using gfxcmd::triangles;

SceneCommand call(uint16_t object) { return SceneCommand::callOf(object); }
SceneCommand textureLoadOf(uint16_t material, TextureLoad parameters) {
    return SceneCommand::loadOf(SceneOp::textureLoad, material, parameters);
}

// Object k: entries x = 10k + 0..3, by default one triangle of entries 3,
// 1, 2 loaded into slots 5.. of the buffer, recorded as the list is written.
RecordedObject object(int k, std::vector<GfxCommand> commands = {load(1, 3, 5), triangles({7, 5, 6}), GfxCommand{}},
                      uint8_t bufferSlots = 16) {
    RecordedObject o;
    for (int i = 0; i < 4; ++i) o.entries.push_back(entry(static_cast<int16_t>(10 * k + i), 0, 0));
    ObjectList list;
    list.commands = std::move(commands);
    ReplayResult scratch;
    recordDrawnTriangles(list, bufferSlots, o, scratch);
    return o;
}

TEST(ConvertedScene, ListCallsDrawTheBufferedEntriesWithTheTextureLoadedLast) {
    SceneRecord record;
    record.objects = {object(0), object(1), object(2), object(3)};
    record.texture(0).texels = {0x1111, 0x2223};  // shorter than its load
    TextureLoad small;
    small.width = 4;
    small.height = 2;
    small.maskS = 2;
    small.maskT = 1;
    small.shiftS = 1;
    small.shiftT = 15;
    // Object 3 is called before any texture is loaded, and reads the blank
    // texture memory; object 1, bound to no material, is drawn with the
    // texture as the list leaves it, as the others; a command after the end
    // is not run.
    record.sceneList = {call(3), textureLoadOf(0, small), call(0), call(1), call(2), SceneCommand::of(SceneOp::end),
                        call(0)};
    PreviewScene scene;
    buildPreviewScene(record, scene);

    ASSERT_EQ(scene.textures.size(), 1u);
    const LoadedTexture& t = scene.textures[0];
    EXPECT_EQ(t.load, small);
    EXPECT_EQ(t.texels, &record.textures[0]);
    std::vector<uint16_t> texels;
    for (std::size_t i = 0; i < 8; ++i) texels.push_back(loadedTexel(t, i));
    EXPECT_EQ(texels, (std::vector<uint16_t>{0x1111, 0x2223, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(loadedAlpha(t, 1), 255);  // the alpha bit of 0x2223
    EXPECT_EQ(loadedAlpha(t, 2), 0);    // past the array

    const struct {
        int x0;  // 10 k of the object drawn
        Paint paint;
    } expected[] = {{30, Paint::blankTexels}, {0, Paint::texture}, {10, Paint::texture}, {20, Paint::texture}};
    ASSERT_EQ(scene.triangles.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const PreviewTriangle& tri = scene.triangles[i];
        EXPECT_EQ(tri.paint, expected[i].paint) << i;
        EXPECT_EQ(tri.texture, 0u) << i;
        // Slots 7, 5, 6 hold entries 3, 1, 2.
        EXPECT_EQ(tri.v[0].x, expected[i].x0 + 3) << i;
        EXPECT_EQ(tri.v[1].x, expected[i].x0 + 1) << i;
        EXPECT_EQ(tri.v[2].x, expected[i].x0 + 2) << i;
        EXPECT_EQ(tri.v[0].nz, 127) << i;
    }
}

SceneCommand state(SceneOp op) { return SceneCommand::of(op); }
SceneCommand primColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    SceneCommand c = state(SceneOp::primColour);
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

constexpr PreviewRenderMode kOpaque = PreviewRenderMode::opaque;
constexpr PreviewRenderMode kTranslucent = PreviewRenderMode::translucent;

TEST(ConvertedScene, MaterialStateCommandsChooseWhatEachObjectIsDrawnWith) {
    // One list as -g writes it, each step's state commands then a call; the
    // state carries over from step to step.
    const std::vector<SceneCommand> red = {state(SceneOp::pipeSync), state(SceneOp::textureOff),
                                           primColour(255, 0, 0, 255), state(SceneOp::combinePrimitive)};
    const std::vector<SceneCommand> wood = {state(SceneOp::pipeSync), state(SceneOp::textureOn),
                                            textureLoadOf(0, TextureLoad{}), state(SceneOp::combineTexel)};
    const std::vector<SceneCommand> unbound = {state(SceneOp::pipeSync), state(SceneOp::textureOff),
                                               state(SceneOp::combineShade)};
    const std::vector<SceneCommand> glass = {state(SceneOp::pipeSync), state(SceneOp::textureOff),
                                             primColour(0, 128, 255, 128), state(SceneOp::combinePrimitive),
                                             state(SceneOp::renderTranslucent)};
    const struct Step {
        const char* what;
        std::vector<SceneCommand> commands;
        uint16_t object;
        Paint paint;
        ColourRgb colour;
        uint8_t alpha;
        PreviewRenderMode renderMode;
        uint32_t texture;
    } steps[] = {
        {"colour only", red, 1, Paint::colour, {255, 0, 0}, 255, kOpaque, 0},
        {"textured", wood, 0, Paint::texture, {}, 255, kOpaque, 0},
        {"unbound", unbound, 2, Paint::shade, {}, 255, kOpaque, 0},
        {"translucent colour", glass, 3, Paint::colour, {0, 128, 255}, 128, kTranslucent, 0},
        {"the same colour again, opaque", {state(SceneOp::renderOpaque)}, 3, Paint::colour, {0, 128, 255}, 128, kOpaque, 0},
        {"textured again: the second texture", wood, 0, Paint::texture, {}, 255, kOpaque, 1},
        // What the combiner reads decides, not what the object is bound to.
        {"the texel combiner with the texture off", {state(SceneOp::textureOff)}, 0, Paint::unbound, {}, 255, kOpaque, 0},
        {"an unbound object under a colour", red, 2, Paint::colour, {255, 0, 0}, 255, kOpaque, 0},
        {"a bound object under the shade combiner", unbound, 1, Paint::shade, {}, 255, kOpaque, 0},
    };
    SceneRecord record;
    record.objects = {object(0), object(1), object(2), object(3)};
    for (const Step& step : steps) {
        record.sceneList.insert(record.sceneList.end(), step.commands.begin(), step.commands.end());
        record.sceneList.push_back(call(step.object));
    }
    record.sceneList.push_back(state(SceneOp::end));
    PreviewScene scene;
    buildPreviewScene(record, scene);
    ASSERT_EQ(scene.triangles.size(), std::size(steps));
    EXPECT_EQ(scene.textures.size(), 2u);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        const PreviewTriangle& tri = scene.triangles[i];
        EXPECT_EQ(tri.v[0].x, 10 * step.object + 3) << step.what;
        EXPECT_EQ(tri.paint, step.paint) << step.what;
        EXPECT_EQ(tri.colour, step.colour) << step.what;
        EXPECT_EQ(tri.alpha, step.alpha) << step.what;
        EXPECT_EQ(tri.renderMode, step.renderMode) << step.what;
        EXPECT_EQ(tri.texture, step.texture) << step.what;
    }
}

TEST(ConvertedScene, EntriesAreTheArrayAsWrittenNotTheSourceOrder) {
    SceneRecord record;
    RecordedObject o = object(0);
    // The array was written in the order 3, 2, 1, 0 of the source vertices:
    // the corners are entries of the array, whatever the source order.
    ObjectList list;
    list.commands = {load(1, 3, 5), triangles({7, 5, 6}), GfxCommand{}};
    list.entryVertex = {3, 2, 1, 0};
    ReplayResult scratch;
    recordDrawnTriangles(list, 16, o, scratch);
    record.objects = {o};
    record.sceneList = {call(0), SceneCommand::of(SceneOp::end)};
    PreviewScene scene;
    buildPreviewScene(record, scene);
    ASSERT_EQ(scene.triangles.size(), 1u);
    EXPECT_EQ(scene.triangles[0].v[0].x, 3);
    EXPECT_EQ(scene.triangles[0].v[1].x, 1);
    EXPECT_EQ(scene.triangles[0].v[2].x, 2);
}

TEST(ConvertedScene, FaultyListsAndMissingRecordsDrawNothing) {
    const struct {
        const char* name;
        std::vector<GfxCommand> commands;
        uint8_t bufferSlots;
    } cases[] = {
        {"a slot never loaded", {load(0, 3, 0), triangles({0, 1, 3}), GfxCommand{}}, 16},
        {"a load past the array", {load(2, 3, 0), triangles({0, 1, 2}), GfxCommand{}}, 16},
        {"slots past a 16-slot buffer", {load(0, 3, 14), triangles({14, 15, 16}), GfxCommand{}}, 16},
        {"no end", {load(0, 3, 0), triangles({0, 1, 2})}, 16},
    };
    for (const auto& c : cases) {
        SceneRecord record;
        record.objects = {object(0, c.commands, c.bufferSlots)};
        EXPECT_TRUE(record.objects[0].faulty) << c.name;
        record.sceneList = {call(0), call(7), textureLoadOf(9, TextureLoad{}), SceneCommand::of(SceneOp::end)};
        PreviewScene scene;
        buildPreviewScene(record, scene);
        EXPECT_TRUE(scene.triangles.empty()) << c.name;
        // A material without recorded texels loads texels 0.
        ASSERT_EQ(scene.textures.size(), 1u) << c.name;
        EXPECT_EQ(scene.textures[0].texels, nullptr) << c.name;
        EXPECT_EQ(loadedTexel(scene.textures[0], 0), 0) << c.name;
        EXPECT_EQ(loadedAlpha(scene.textures[0], 0), 0) << c.name;
    }
    // The same 14..16 list is sound in a 32-slot buffer.
    SceneRecord record;
    record.objects = {object(0, cases[2].commands, 32)};
    record.sceneList = {call(0), SceneCommand::of(SceneOp::end)};
    PreviewScene scene;
    buildPreviewScene(record, scene);
    EXPECT_EQ(scene.triangles.size(), 1u);
}

TEST(ConvertedScene, WaypointsStandAtTheirRecordedPositions) {
    // The record keeps a call's position in the vertices' frame, whatever
    // the order the call passes it in (x, z, y without -g, x, y, z with it).
    SceneRecord record;
    record.waypoints = {{10, -3, 5, "DOOR"}, {-1, 7, 200000, ""}};
    PreviewScene scene;
    buildPreviewScene(record, scene);
    ASSERT_EQ(scene.waypoints.size(), 2u);
    EXPECT_EQ(scene.waypoints[0].x, 10);
    EXPECT_EQ(scene.waypoints[0].y, -3);
    EXPECT_EQ(scene.waypoints[0].z, 5);
    EXPECT_EQ(scene.waypoints[0].type, "DOOR");
    EXPECT_EQ(scene.waypoints[1].y, 7);
    EXPECT_EQ(scene.waypoints[1].z, 200000);
}

// ---- the texel's alpha under each combiner and render mode --------------

// A square of side 2 half at depth z, facing the camera, lit fully (its
// normal towards the light), drawn as two triangles.
RecordedObject litSquare(int16_t half, int16_t z) {
    RecordedObject o;
    const int16_t corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        VertexEntry e{};
        e.x = static_cast<int16_t>(c[0] * half);
        e.y = static_cast<int16_t>(c[1] * half);
        e.z = z;
        e.ny = 102;
        e.nz = 76;
        o.entries.push_back(e);
    }
    ObjectList list;
    list.commands = {load(0, 4, 0), triangles({0, 1, 2}), triangles({0, 2, 3}), GfxCommand{}};
    ReplayResult scratch;
    recordDrawnTriangles(list, 16, o, scratch);
    return o;
}

// The centre of the picture of a textured square (one texel value all
// over, in `format`) in front of a blue one, the scene list planned as -g
// plans it for a material of alpha `materialAlpha` whose texels ask for
// `textureAlpha`, so each format gets its own combiner. Also checks that
// the blue square shows round the textured one.
ColourRgb drawnTexel(TextureFormat format, uint32_t texel, TextureAlpha textureAlpha, uint8_t materialAlpha) {
    SceneRecord record;
    record.objects = {litSquare(100, -20), litSquare(50, 20)};
    WrittenTexture& texture = record.texture(0);
    texture.packed = true;
    texture.format = format;
    texture.size = TextureSize{16, 4};
    texture.elements.assign(formatInfo(format).bits == 4 ? 32 : 64, texel);
    if (paletteFormat(format)) texture.palette = {0xf801, 0x07c0};
    const TextureLoad load = textureLoad(texture.size, format);
    record.sceneList = planMaterialStates(
        {DrawnMaterial::colour(1, 0, 0, 255), DrawnMaterial::textured(0, load, materialAlpha, textureAlpha)});
    Image image;
    EXPECT_TRUE(renderRecordedScene(record, 64, 48, image));
    if (image.width != 64 || image.height != 48) return ColourRgb{1, 2, 3};
    EXPECT_EQ(image.at(20, 24), (ColourRgb{0, 0, 255}));
    return image.at(32, 24);
}

// What the console draws of one texel, by its format, its value and the
// render mode its material is drawn in: a textured square in front of a
// blue one, the scene list planned as -g plans it (so each format gets its
// own combiner), the picture's centre compared. The combiner of I8 and I4
// (G_CC_MODULATEI) takes the shade's alpha, so their texels are never holes
// and never blend; the others take the texel's: in the opaque mode it is
// not looked at (a black texel or one of alpha 0 is drawn in its colour),
// in the cut-out mode alpha 0 is a hole, in the translucent one the texel is
// blended over the blue with its alpha.
TEST(ConvertedScene, TexelAlphaByFormatCombinerAndRenderMode) {
    constexpr ColourRgb kBlue{0, 0, 255}, kRed{255, 0, 0}, kBlack{0, 0, 0}, kGreen{0, 255, 0};
    constexpr ColourRgb kHole = kBlue;
    const PreviewRenderMode kCut = PreviewRenderMode::cutOut;
    const struct Case {
        TextureFormat format;
        uint32_t texel;  // the element; a 4-bit texel in both nibbles
        PreviewRenderMode mode;
        ColourRgb drawn;
    } cases[] = {
        {TextureFormat::rgba16, 0xf801, kOpaque, kRed},
        {TextureFormat::rgba16, 0xf801, kCut, kRed},
        {TextureFormat::rgba16, 0xf801, kTranslucent, kRed},
        {TextureFormat::rgba16, 0xf800, kOpaque, kRed},  // alpha 0
        {TextureFormat::rgba16, 0xf800, kCut, kHole},
        {TextureFormat::rgba16, 0xf800, kTranslucent, kHole},
        {TextureFormat::rgba16, 0x0000, kOpaque, kBlack},  // black, alpha 0
        {TextureFormat::rgba16, 0x0000, kCut, kHole},
        {TextureFormat::rgba16, 0x0000, kTranslucent, kHole},
        {TextureFormat::rgba32, 0xff000080, kOpaque, kRed},
        {TextureFormat::rgba32, 0xff000080, kCut, kRed},
        {TextureFormat::rgba32, 0xff000080, kTranslucent, {128, 0, 127}},  // (255 x 128 + 127) / 255
        {TextureFormat::rgba32, 0x00ff0000, kTranslucent, kHole},
        // Intensity 200 reads as 206 (the top 5 bits widened), alpha 64.
        {TextureFormat::ia16, 0xc840, kOpaque, {206, 206, 206}},
        {TextureFormat::ia16, 0xc840, kCut, kHole},
        {TextureFormat::ia16, 0xc840, kTranslucent, {52, 52, 243}},
        {TextureFormat::ia16, 0xc8ff, kCut, {206, 206, 206}},
        // Intensity 12 x 17 = 204, read as 206; alpha 8 x 17 = 136, and 0.
        {TextureFormat::ia8, 0xc8, kTranslucent, {110, 110, 229}},
        {TextureFormat::ia8, 0xc8, kCut, {206, 206, 206}},
        {TextureFormat::ia8, 0xc0, kOpaque, {206, 206, 206}},
        {TextureFormat::ia8, 0xc0, kCut, kHole},
        {TextureFormat::ia8, 0xc0, kTranslucent, kHole},
        // Intensity 6 of 3 bits is 219, read as 222; the alpha bit.
        {TextureFormat::ia4, 0xdd, kCut, {222, 222, 222}},
        {TextureFormat::ia4, 0xcc, kOpaque, {222, 222, 222}},
        {TextureFormat::ia4, 0xcc, kCut, kHole},
        {TextureFormat::ia4, 0xcc, kTranslucent, kHole},
        {TextureFormat::i8, 0x40, kOpaque, {66, 66, 66}},
        {TextureFormat::i8, 0x40, kCut, {66, 66, 66}},
        {TextureFormat::i8, 0x40, kTranslucent, {66, 66, 66}},
        {TextureFormat::i8, 0x00, kOpaque, kBlack},
        {TextureFormat::i8, 0x00, kCut, kBlack},
        {TextureFormat::i8, 0x00, kTranslucent, kBlack},
        {TextureFormat::i4, 0x44, kTranslucent, {66, 66, 66}},
        {TextureFormat::i4, 0x00, kCut, kBlack},
        // Palette entry 1: green with the alpha bit 0.
        {TextureFormat::ci8, 0x01, kOpaque, kGreen},
        {TextureFormat::ci8, 0x01, kCut, kHole},
        {TextureFormat::ci4, 0x11, kTranslucent, kHole},
        {TextureFormat::ci4, 0x00, kTranslucent, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << formatInfo(c.format).name << " 0x" << std::hex << c.texel << " mode "
                                        << static_cast<int>(c.mode));
        const TextureAlpha alpha = c.mode == kOpaque ? TextureAlpha::opaque
                                   : c.mode == kCut  ? TextureAlpha::cutOut
                                                     : TextureAlpha::translucent;
        const ColourRgb centre = drawnTexel(c.format, c.texel, alpha, 255);
        EXPECT_EQ(centre, c.drawn) << "drawn " << int{centre.r} << ", " << int{centre.g} << ", " << int{centre.b};
    }
}

// A material's own transparency over its texels: the translucent mode, the
// combiner's alpha the texel's times the material's (the primitive's), for
// I formats the material's alone, whatever the texels' alpha asked for. A
// texel of alpha 0 stays a hole; the blend over the blue is colour x alpha
// + blue x (255 - alpha), rounded.
TEST(ConvertedScene, MaterialAlphaTimesTheTexelsAlpha) {
    constexpr ColourRgb kBlue{0, 0, 255};
    const struct Case {
        TextureFormat format;
        uint32_t texel;
        TextureAlpha textureAlpha;
        uint8_t material;
        ColourRgb drawn;
    } cases[] = {
        // Full texel alpha: the material's 128.
        {TextureFormat::rgba16, 0xf801, TextureAlpha::opaque, 128, {128, 0, 127}},
        {TextureFormat::rgba16, 0xf801, TextureAlpha::cutOut, 128, {128, 0, 127}},
        {TextureFormat::rgba16, 0xf800, TextureAlpha::cutOut, 128, kBlue},  // alpha 0: a hole
        {TextureFormat::rgba16, 0xf801, TextureAlpha::opaque, 254, {254, 0, 1}},
        {TextureFormat::rgba16, 0xf801, TextureAlpha::opaque, 0, kBlue},  // fully transparent
        // Texel alpha 128 x material 128 / 255 = 64.
        {TextureFormat::rgba32, 0xff000080, TextureAlpha::translucent, 128, {64, 0, 191}},
        // Intensity 206, alpha 136 x 128 / 255 = 68.
        {TextureFormat::ia8, 0xc8, TextureAlpha::translucent, 128, {55, 55, 242}},
        {TextureFormat::ia8, 0xc0, TextureAlpha::cutOut, 128, kBlue},
        // Intensity 222, its alpha bit set.
        {TextureFormat::ia4, 0xdd, TextureAlpha::cutOut, 128, {111, 111, 238}},
        // I: the material's alpha alone, the intensity not taken as alpha.
        {TextureFormat::i8, 0x40, TextureAlpha::opaque, 128, {33, 33, 160}},
        {TextureFormat::i8, 0x00, TextureAlpha::opaque, 128, {0, 0, 127}},
        {TextureFormat::i4, 0x44, TextureAlpha::opaque, 64, {17, 17, 208}},
        // Palette entry 0: red with the alpha bit; entry 1: alpha 0.
        {TextureFormat::ci4, 0x00, TextureAlpha::cutOut, 128, {128, 0, 127}},
        {TextureFormat::ci8, 0x01, TextureAlpha::cutOut, 128, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << formatInfo(c.format).name << " 0x" << std::hex << c.texel << std::dec
                                        << " material " << int{c.material});
        const ColourRgb centre = drawnTexel(c.format, c.texel, c.textureAlpha, c.material);
        EXPECT_EQ(centre, c.drawn) << "drawn " << int{centre.r} << ", " << int{centre.g} << ", " << int{centre.b};
    }
}

// ---- whole runs --------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool operator==(const Picture& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

Picture decodePng(const std::string& path) {
    Picture p;
    const std::string bytes = testutil::readFile(path);
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &p.width, &p.height, &channels, 3);
    if (data == nullptr) return Picture{};
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    stbi_image_free(data);
    return p;
}

Picture mirrored(const Picture& p) {
    Picture m = p;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                m.rgb[(static_cast<std::size_t>(y) * p.width + (p.width - 1 - x)) * 3 + c] =
                    p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3 + c];
            }
        }
    }
    return m;
}

// Pixels not of the background colour: a picture with something drawn.
bool isBackground(const Picture& p, std::size_t i) { return p.rgb[i] == 24 && p.rgb[i + 1] == 26 && p.rgb[i + 2] == 32; }

int drawnPixels(const Picture& p) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) n += !isBackground(p, i);
    return n;
}

// Which pixels anything was drawn into, whatever its colour.
std::vector<bool> coverage(const Picture& p) {
    std::vector<bool> drawn;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) drawn.push_back(!isBackground(p, i));
    return drawn;
}

struct PreviewRun {
    testutil::RunResult result;
    std::string cFile;
    bool pictureExists = false;
    Picture picture;
};

// Converts with -v:PNG (out.png in dir when not given), ",SIZE" after it
// when given.
PreviewRun convert(const testutil::TempDir& dir, const std::string& scenePath, std::vector<std::string> options,
            const std::string& preview = "", const std::string& size = "") {
    const std::string png = preview.empty() ? dir.file("out.png") : preview;
    options.push_back("-v:" + png + (size.empty() ? "" : "," + size));
    options.push_back(scenePath);
    options.push_back(dir.file("out.c"));
    PreviewRun run;
    run.result = testutil::runInProcess(options);
    run.cFile = testutil::readFile(dir.file("out.c"));
    run.pictureExists = testutil::fileExists(png);
    if (run.pictureExists) run.picture = decodePng(png);
    ::unlink(png.c_str());
    return run;
}

PreviewRun convertScene(const scene::Bytes& sceneBytes, std::vector<std::string> options) {
    testutil::TempDir dir;
    scene::writeFile(dir.file("scene.3ds"), sceneBytes);
    scene::writeFile(dir.file("check.bmp"), checkerBmp(32, 32));
    return convert(dir, dir.file("scene.3ds"), std::move(options));
}

const std::string kExample = testutil::sourceDir() + "/examples/scene.3ds";

// Regenerate, from the source directory, when the picture changes on purpose:
//   build/vorla -v:tests/data/example_preview.png examples/scene.3ds /tmp/x.c
TEST(ScenePreview, TheExampleSceneGivesTheReferencePicture) {
    testutil::TempDir dir;
    const PreviewRun run = convert(dir, kExample, {});
    ASSERT_EQ(run.result.status, 0) << run.result.console;
    const Picture reference = decodePng(testutil::sourceDir() + "/tests/data/example_preview.png");
    ASSERT_EQ(reference.width, 640);
    ASSERT_EQ(reference.height, 480);
    ASSERT_TRUE(run.pictureExists);
    EXPECT_EQ(run.picture.width, 640);
    EXPECT_EQ(run.picture.height, 480);
    EXPECT_TRUE(run.picture == reference);
    EXPECT_GT(drawnPixels(run.picture), 10000);

    // The C file is the one written without -v, and so is the console but
    // for its Preview line.
    const testutil::RunResult plain = testutil::runInProcess({kExample, dir.file("out.c")});
    EXPECT_EQ(run.cFile, testutil::readFile(dir.file("out.c")));
    std::string console = run.result.console;
    const std::string line = "\nPreview:[" + dir.file("out.png").substr(0, 32) + "]";
    ASSERT_NE(console.find(line), std::string::npos) << console;
    console.erase(console.find(line), line.size());
    EXPECT_EQ(console, plain.console);

    // Batched lists draw the same triangles with the same winding from the
    // same entries, through the profile's buffer (16 or 32 slots), so the
    // same pixels; the untextured pyramid is lit white there (the shade
    // combiner), where the default list leaves the crate's texture on.
    const PreviewRun first = convert(dir, kExample, {"-g:f3d"});
    EXPECT_EQ(coverage(first.picture), coverage(reference));
    EXPECT_FALSE(first.picture == reference);
    for (const char* profile : {"-g:f3dex", "-g:F3DEX2"}) {
        const PreviewRun batched = convert(dir, kExample, {profile});
        EXPECT_EQ(batched.result.status, 0) << profile;
        EXPECT_TRUE(batched.picture == first.picture) << profile;
    }

    const PreviewRun sized = convert(dir, kExample, {}, dir.file("sized.png"), "160x96");
    EXPECT_EQ(sized.result.status, 0);
    EXPECT_TRUE(sized.pictureExists);
    EXPECT_EQ(sized.picture.width, 160);
    EXPECT_EQ(sized.picture.height, 96);
}

// A textured box and a grey pyramid, all at whole-number positions, so that
// swapping axes and negating X are exact. (No waypoint: the axis options do
// not move waypoint positions, whose call is always x, z, y.)
scene::Bytes mirrorScene(bool swapYZ, bool reverseFaces) {
    using namespace scene;
    auto place = [swapYZ](std::vector<V3> vs) {
        for (V3& v : vs) {
            if (swapYZ) std::swap(v.y, v.z);
        }
        return vs;
    };
    auto wind = [reverseFaces](std::vector<Tri> fs) {
        for (Tri& f : fs) {
            if (reverseFaces) std::swap(f.a, f.c);
        }
        return fs;
    };
    std::vector<V3> box = boxVertices(20, -40);
    const std::vector<V3> pyramid{{30, -20, 0}, {70, -20, 0}, {70, 20, 0}, {30, 20, 0}, {50, 0, 45}};
    const std::vector<Tri> pyramidFaces{{0, 2, 1, 7}, {0, 3, 2, 7}, {0, 1, 4, 7}, {1, 2, 4, 7}, {2, 3, 4, 7}, {3, 0, 4, 7}};
    return wrap({material("Checks", "check.bmp"),
                 meshObject("Box", place(box), wind(boxFaces()), boxMaps(), {faceMaterial("Checks", allFaces(12))}),
                 meshObject("Pyramid", place(pyramid), wind(pyramidFaces))});
}

TEST(ScenePreview, AxisOptionsGiveThePictureOfTheSceneTheyMake) {
    const PreviewRun plain = convertScene(mirrorScene(false, false), {});
    ASSERT_EQ(plain.result.status, 0) << plain.result.console;
    ASSERT_GT(drawnPixels(plain.picture), 5000);

    // -r swaps Y and Z and draws c, b, a: the picture of the scene whose
    // vertices were swapped and faces reversed in the file.
    const PreviewRun rotated = convertScene(mirrorScene(false, false), {"-r"});
    const PreviewRun swapped = convertScene(mirrorScene(true, true), {});
    ASSERT_EQ(rotated.result.status, 0);
    EXPECT_TRUE(rotated.picture == swapped.picture);
    EXPECT_FALSE(rotated.picture == plain.picture);

    // -sx:-1 negates X, which mirrors the mesh, and so draws c, b, a: every
    // face keeps its facing, and the picture is the mirror of the plain one
    // (a mirror-exact view turns the screen winding of every face back).
    const PreviewRun negated = convertScene(mirrorScene(false, false), {"-sx:-1"});
    const PreviewRun reversed = convertScene(mirrorScene(false, true), {});
    ASSERT_EQ(negated.result.status, 0);
    EXPECT_TRUE(mirrored(negated.picture) == plain.picture);
    EXPECT_FALSE(mirrored(negated.picture) == reversed.picture) << "no face turned round";
    EXPECT_FALSE(negated.picture == plain.picture);

    // Batched lists of a grid too large for one buffer load draw the same
    // triangles with the same winding, through the profile's buffer of 16
    // or 32 slots: the same pixels (white where the default list draws the
    // blank texture memory, black).
    const scene::Bytes grid = wrap({gridObject("Grid", 8, false)});
    const PreviewRun cached = convertScene(grid, {"-r"});
    ASSERT_GT(drawnPixels(cached.picture), 5000);
    for (const char* profile : {"-g:f3d", "-g:f3dex2"}) {
        const PreviewRun batched = convertScene(grid, {"-r", profile});
        EXPECT_EQ(batched.result.status, 0) << profile;
        EXPECT_EQ(coverage(batched.picture), coverage(cached.picture)) << profile;
    }
}

// Pixels whose colour is led by one channel: red (r > 2g and r > 2b) or
// green (g > 2r and g > 2b).
struct Hues {
    int red = 0, green = 0, grey = 0, black = 0;
    int brightestGreen = 0;
};
Hues hues(const Picture& p) {
    Hues h;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
        if (r > 2 * g && r > 2 * b) ++h.red;
        if (g > 2 * r && g > 2 * b) {
            ++h.green;
            h.brightestGreen = std::max(h.brightestGreen, g);
        }
        if (r == g && g == b && r > 60) ++h.grey;
        if (r == 0 && g == 0 && b == 0) ++h.black;
    }
    return h;
}

TEST(ScenePreview, ColourMaterialsAreDrawnInTheirColourWithTheOption) {
    using namespace scene;
    // A pure red box, a half transparent pure green box beside it and an
    // unbound box.
    const auto colourMaterial = [](const std::string& name, uint8_t r, uint8_t g, uint8_t b, uint16_t percent) {
        return Chunk(kMaterialEntry, {}, {materialName(name), colour(0xA020, r, g, b),
                                           Chunk(0xA050, {}, {Chunk(0x0030, Bytes{static_cast<uint8_t>(percent), 0})})});
    };
    const scene::Bytes bytes =
        wrap({colourMaterial("Red", 255, 0, 0, 0), colourMaterial("Glass", 0, 255, 0, 50),
              meshObject("RedBox", boxVertices(20, -50), boxFaces(), {}, {faceMaterial("Red", allFaces(12))}),
              meshObject("GlassBox", boxVertices(20, 0), boxFaces(), {}, {faceMaterial("Glass", allFaces(12))}),
              meshObject("Plain", boxVertices(20, 50), boxFaces())});
    const PreviewRun batched = convertScene(bytes, {"-g:f3dex2"});
    ASSERT_EQ(batched.result.status, 0) << batched.result.console;
    const Hues withOption = hues(batched.picture);
    EXPECT_GT(withOption.red, 300);
    EXPECT_GT(withOption.green, 300);
    EXPECT_GT(withOption.grey, 300);
    // Half of the lit green over the dark background: never brighter than
    // (255 + 26) / 2.
    EXPECT_LE(withOption.brightestGreen, 141);
    EXPECT_GT(withOption.brightestGreen, 100);

    // Without -g a material without a texture draws what was loaded before
    // it, here nothing: all three boxes are the black of the blank texture
    // memory.
    const PreviewRun plain = convertScene(bytes, {});
    ASSERT_EQ(plain.result.status, 0);
    const Hues without = hues(plain.picture);
    EXPECT_EQ(without.red, 0);
    EXPECT_EQ(without.green, 0);
    EXPECT_EQ(without.grey, 0);
    EXPECT_GT(without.black, 900);
}

// The blank placeholder texture (a picture the converter does not decode
// without -t) is all texels 0: black where the render mode draws texels of
// alpha 0 (the opaque one), nothing where it makes them holes (the
// translucent one of a material below full opacity, with -g).
TEST(ScenePreview, PlaceholderTexelsAreBlackInTheOpaqueModeAndHolesInTheTranslucentOne) {
    using namespace scene;
    const auto placeholder = [](uint8_t transparencyPercent) {
        std::vector<Chunk> subs{materialName("Wood"), colour(0xA020, 200, 200, 200)};
        if (transparencyPercent != 0) subs.push_back(Chunk(0xA050, {}, {Chunk(0x0030, Bytes{transparencyPercent, 0})}));
        subs.push_back(textureMap({Chunk(0x0030, Bytes{100, 0}), mapFileName("wood.tga")}));
        return Chunk(kMaterialEntry, {}, std::move(subs));
    };
    const struct {
        const char* what;
        uint8_t transparency;
        std::vector<std::string> options;
        bool drawn;
    } cases[] = {
        {"default lists (opaque)", 0, {}, true},
        {"-g, opaque", 0, {"-g:f3dex2"}, true},
        {"-g, translucent", 50, {"-g:f3dex2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PreviewRun run = convertScene(wrap({placeholder(c.transparency),
                                                  meshObject("Box", boxVertices(20), boxFaces(), boxMaps(),
                                                             {faceMaterial("Wood", allFaces(12))})}),
                                            c.options);
        ASSERT_EQ(run.result.status, 0) << run.result.console;
        const Hues h = hues(run.picture);
        EXPECT_EQ(drawnPixels(run.picture) > 0, c.drawn);
        EXPECT_EQ(h.black, drawnPixels(run.picture));  // black wherever anything is drawn
        if (c.drawn) {
            EXPECT_GT(h.black, 5000);
        }
    }
}

// Without -g the list never turns the texture off nor changes the
// combiner: an untextured object after a textured one is drawn with that
// texture at its own coordinates, as the console draws it; with -g it is
// lit white.
// A textured object without mapping coordinates: every corner's texture
// coordinate is 0, so the console draws it in texel (0, 0), the array's
// first (the picture's bottom-left pixel); the preview too, with and
// without -g.
TEST(ScenePreview, TexturedObjectWithoutMappingDrawsTexelZero) {
    using namespace scene;
    testutil::TempDir dir;
    const scene::Bytes bytes = wrap({material("Corner", "corner.bmp"),
                                     meshObject("Box", boxVertices(20), boxFaces(), {}, {faceMaterial("Corner", allFaces(12))})});
    scene::writeFile(dir.file("scene.3ds"), bytes);
    // Red at the bottom-left pixel (y counts from the top), green elsewhere.
    scene::writeFile(dir.file("corner.bmp"), image::bmp(32, 32, [](int x, int y) {
        return x == 0 && y == 31 ? image::Rgb{255, 0, 0} : image::Rgb{0, 255, 0};
    }));
    for (const std::vector<std::string>& options : {std::vector<std::string>{"-g:f3dex2"}, std::vector<std::string>{}}) {
        const PreviewRun run = convert(dir, dir.file("scene.3ds"), options);
        ASSERT_EQ(run.result.status, 0) << run.result.console;
        const Hues h = hues(run.picture);
        EXPECT_GT(h.red, 300) << options.size();
        EXPECT_EQ(h.green, 0) << options.size();
        EXPECT_EQ(h.grey, 0) << options.size();
    }
}

TEST(ScenePreview, DefaultListsLeaveTheTextureOnForTheNextObject) {
    using namespace scene;
    // A green texture, then an untextured box at mapping coordinates 0.
    image::Picture green{2, 2, {}};
    for (int i = 0; i < 4; ++i) green.pixels.push_back({0, 255, 0, 255});
    testutil::TempDir dir;
    scene::writeFile(dir.file("green.png"), image::png(green, image::pngKind(image::PngKind::rgba)));
    const scene::Bytes bytes =
        wrap({material("Green", "green.png"),
              meshObject("Textured", boxVertices(20, -40), boxFaces(), boxMaps(), {faceMaterial("Green", allFaces(12))}),
              meshObject("Plain", boxVertices(20, 40), boxFaces())});
    scene::writeFile(dir.file("scene.3ds"), bytes);
    const PreviewRun plain = convert(dir, dir.file("scene.3ds"), {"-t"});
    ASSERT_EQ(plain.result.status, 0) << plain.result.console;
    const PreviewRun batched = convert(dir, dir.file("scene.3ds"), {"-t", "-g:f3dex2"});
    ASSERT_EQ(batched.result.status, 0) << batched.result.console;
    const Hues without = hues(plain.picture), with = hues(batched.picture);
    EXPECT_EQ(without.grey, 0);
    EXPECT_GT(with.grey, 3000);  // the plain box, lit white
    EXPECT_GT(without.green, with.green + 3000);  // both boxes green
    EXPECT_EQ(coverage(plain.picture), coverage(batched.picture));
}

TEST(ScenePreview, NoPictureUnlessTheRunSucceeds) {
    using namespace scene;
    // A texture that cannot be found stops the conversion (exit 1).
    const PreviewRun missing =
        convertScene(wrap({material("Lost", "lost.bmp"), meshObject("Box", boxVertices(20), boxFaces())}), {});
    EXPECT_EQ(missing.result.status, 1);
    EXPECT_FALSE(missing.pictureExists);

    testutil::TempDir dir;
    scene::writeFile(dir.file("scene.3ds"), wrap({meshObject("Box", boxVertices(20), boxFaces())}));
    // A picture that cannot be made: the message, exit 1, and no C file
    // either, since a run's outputs are committed together; the old one
    // stays as it was.
    const std::string unwritable = dir.file("no-such-dir/out.png");
    testutil::writeText(dir.file("out.c"), "old");
    const PreviewRun failed = convert(dir, dir.file("scene.3ds"), {}, unwritable);
    EXPECT_EQ(failed.result.status, 1);
    EXPECT_TRUE(testutil::endsWith(failed.result.console, "\nError \"" + unwritable + "\" can't be created\n"))
        << failed.result.console;
    EXPECT_EQ(failed.cFile, "old");

    // A picture that cannot be written whole (a full disk): the same. A
    // small one fails when its buffered bytes are flushed at the end, a
    // large one while it is encoded.
    if (::access("/dev/full", W_OK) == 0) {
        for (const char* size : {"16x16", "2048x2048"}) {
            // Not through convert(), which removes the picture afterwards.
            const testutil::RunResult full = testutil::runInProcess(
                {std::string("-v:/dev/full,") + size, dir.file("scene.3ds"), dir.file("out.c")});
            EXPECT_EQ(full.status, 1) << size;
            EXPECT_TRUE(testutil::endsWith(full.console, "\nError \"/dev/full\" can't be created\n"))
                << size << full.console;
            EXPECT_EQ(testutil::readFile(dir.file("out.c")), "old") << size;
        }
    }
}

TEST(ScenePreview, OptionTextErrorsAndEcho) {
    testutil::TempDir dir;
    scene::writeFile(dir.file("scene.3ds"), wrap({meshObject("Box", boxVertices(20), boxFaces())}));
    const std::string scenePath = dir.file("scene.3ds"), out = dir.file("out.c");
    for (const char* bad : {"-v", "-v:", "-vp.png", "-v:p.png,8x8", "-V:p.png,16x", "-v:p.png,4097x16", "-v:,16x16",
                            "-v:p.png,16*16"}) {
        const testutil::RunResult r = testutil::runInProcess({bad, scenePath, out});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(testutil::endsWith(r.console, std::string("\nSyntax Error!!!!(") + bad + ")\n")) << r.console;
    }
    for (const std::string& same : {scenePath, out, dir.file("out.h")}) {
        const testutil::RunResult r = testutil::runInProcess({"-d:" + dir.file("out.h"), "-v:" + same, scenePath, out});
        EXPECT_EQ(r.status, 2) << same;
        EXPECT_TRUE(testutil::endsWith(r.console, "\nError: the preview is the source, the destination or the header file\n"))
            << r.console;
    }
    // The echo: after DEST and Header, the file name without the size, cut
    // to 32 characters like the other names.
    const std::string longName = dir.path() + "/" + std::string(40, 'p') + ".png";
    const testutil::RunResult r =
        testutil::runInProcess({"-p:x", "-V:" + longName + ",16x16", "-d:" + dir.file("out.h"), scenePath, out});
    EXPECT_EQ(r.status, 0) << r.console;
    const std::string echo = "\nHeader:[" + dir.file("out.h").substr(0, 32) + "]\nPreview:[" + longName.substr(0, 32) +
                             "]\nPREFIX:[x]";
    EXPECT_NE(r.console.find(echo), std::string::npos) << r.console;
    EXPECT_EQ(decodePng(longName).width, 16);
}

}  // namespace
