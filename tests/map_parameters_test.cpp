// A texture map's parameters with -g: the tiling flags (0xA351) in the
// scene list's load and in the picture, the U/V scale and offset (0xA354 ..
// 0xA35A) applied to the mapping coordinates, and nothing of them without
// -g.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "generated_c.h"
#include "gfx/map_parameters.h"
#include "preview/raster.h"
#include "scene_builder.h"
#include "scene_run.h"
#include "test_util.h"

namespace {

using scene::Bytes;
using scene::Chunk;
using vorla::MapCoord;
using vorla::MapParameters;
using vorla::TextureAlpha;

Bytes u16(uint16_t v) {
    Bytes b;
    scene::putU16(b, v);
    return b;
}
Bytes f32(float v) {
    Bytes b;
    scene::putF32(b, v);
    return b;
}

// Material "Wood" with a texture map (a file no decoder reads: its blank
// 32 x 32 texture) holding `params` after its file name, and one triangle
// "Tri" bound to it with mapping coordinates (0,0), (1,0), (0,1).
Bytes scene(std::vector<Chunk> params) {
    std::vector<Chunk> map{scene::mapFileName("wood.gif")};
    for (Chunk& c : params) map.push_back(std::move(c));
    const Chunk material(scene::kMaterialEntry, {}, {scene::materialName("Wood"), scene::textureMap(std::move(map))});
    const Chunk tri = scene::meshObject("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}},
                                        {{0, 0}, {1, 0}, {0, 1}}, {scene::faceMaterial("Wood", {0})});
    return scene::mainChunk({scene::editor({material, tri}), scene::keyframer()}).bytes();
}

// The console without its "3ds size:" line, which the chunks lengthen.
std::string withoutSize(const std::string& console) {
    const std::size_t at = console.find("3ds size:");
    if (at == std::string::npos) return console;
    return console.substr(0, at) + console.substr(console.find('\n', at) + 1);
}

TEST(MapParameters, FlagsAsTheConsoleRepeatsTheMap) {
    const struct {
        uint16_t flags;
        bool mirror, clamp, ignoresAlpha;
    } cases[] = {
        {0x0000, false, false, false},  // "Tile"
        {0x0002, true, false, false},   // mirror
        {0x0010, false, true, false},   // no tiling
        {0x0011, false, true, false},   // "Decal": decal and no tiling
        {0x0001, false, false, false},  // "Both": decal and tiled
        {0x0012, true, true, false},
        {0x0100, false, false, true},   // ignore alpha
        {0x02E8, false, false, false},  // negative, summed area, alpha source, tints: not drawn
        {0xFFFF, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorla::mapMirrored(c.flags), c.mirror) << std::hex << c.flags;
        EXPECT_EQ(vorla::mapClamped(c.flags), c.clamp) << std::hex << c.flags;
        for (TextureAlpha picture : {TextureAlpha::opaque, TextureAlpha::cutOut, TextureAlpha::translucent}) {
            EXPECT_EQ(vorla::mapTextureAlpha(picture, c.flags), c.ignoresAlpha ? TextureAlpha::opaque : picture)
                << std::hex << c.flags;
        }
    }
}

TEST(MapParameters, ScaleAndOffsetPlaceTheCoordinates) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        MapParameters map;
        MapCoord uv, expected;
    } cases[] = {
        {vorla::kDefaultMap, {0.3f, -2.5f}, {0.3f, -2.5f}},
        {{0, 2.0f, 0.5f, 0.0f, 0.0f}, {0.3f, -2.5f}, {0.6f, -1.25f}},
        {{0, 1.0f, 1.0f, 0.25f, -1.0f}, {0.5f, 0.5f}, {0.75f, -0.5f}},
        {{0, 3.0f, -1.0f, 0.1f, 0.2f}, {0.1f, 1.0f}, {0.1f * 3.0f + 0.1f, -0.8f}},
        // A value that is not finite counts as the default.
        {{0, inf, nan, nan, -inf}, {0.3f, -2.5f}, {0.3f, -2.5f}},
    };
    for (const auto& c : cases) {
        const MapCoord got = vorla::mappedCoordinate(c.uv, c.map);
        EXPECT_EQ(got.u, c.expected.u) << c.uv.u;
        EXPECT_EQ(got.v, c.expected.v) << c.uv.v;
    }
    EXPECT_TRUE(vorla::leavesCoordinates(vorla::kDefaultMap));
    EXPECT_FALSE(vorla::leavesCoordinates({0, 1.0f, 1.0f, 0.0f, 0.5f}));
}

// Each flag through a whole -g run: the load's repeat, compiled against the
// stand-in header and replayed; without -g the chunk changes no byte.
TEST(MapParameters, TilingFlagsInTheSceneListsLoad) {
    const struct {
        uint16_t flags;
        const char* repeat;
    } cases[] = {
        {0x0000, "G_TX_WRAP|G_TX_NOMIRROR"},
        {0x0002, "G_TX_WRAP|G_TX_MIRROR"},
        {0x0010, "G_TX_CLAMP|G_TX_NOMIRROR"},
        {0x0011, "G_TX_CLAMP|G_TX_NOMIRROR"},
        {0x0001, "G_TX_WRAP|G_TX_NOMIRROR"},
        {0x0012, "G_TX_CLAMP|G_TX_MIRROR"},
        {0x0100, "G_TX_WRAP|G_TX_NOMIRROR"},
    };
    testutil::TempDir dir;
    const testutil::Converted plainDefault = testutil::convertScene(dir, scene({}), {});
    ASSERT_EQ(plainDefault.status, 0) << plainDefault.console;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        const Bytes bytes = scene({Chunk(0xA351, u16(c.flags))});
        const testutil::Converted run = testutil::convertScene(dir, bytes, {"-g:f3dex2"});
        ASSERT_EQ(run.status, 0) << run.console;
        const generated::File file = generated::parse(run.output);
        ASSERT_TRUE(file.errors.empty()) << file.errors.front();
        std::string diagnostics;
        EXPECT_EQ(generated::compileWhole(run.path, file, diagnostics), 0) << diagnostics;
        const generated::SceneReplay replay = generated::replaySceneList(file, "Wtx_out_dl", 32);
        ASSERT_TRUE(replay.errors.empty()) << replay.errors.front();
        ASSERT_EQ(replay.draws.size(), 1u);
        EXPECT_EQ(replay.draws[0].repeat, c.repeat);

        const testutil::Converted plain = testutil::convertScene(dir, bytes, {});
        EXPECT_EQ(withoutSize(plain.console), withoutSize(plainDefault.console));
        EXPECT_EQ(plain.output, plainDefault.output);
    }
}

// The scale and offset chunks in a -g run reach the material; without -g
// no byte changes. (Whether an object's coordinates are placed depends on
// its material being bound when it is written.)
TEST(MapParameters, ScaleAndOffsetChunksWithoutTheOptionChangeNothing) {
    testutil::TempDir dir;
    const testutil::Converted plainDefault = testutil::convertScene(dir, scene({}), {});
    const Bytes bytes = scene({Chunk(0xA354, f32(2.0f)), Chunk(0xA356, f32(4.0f)), Chunk(0xA358, f32(0.5f)),
                               Chunk(0xA35A, f32(0.25f)), Chunk(0xA351, Bytes{0x02})});  // a word cut short
    const testutil::Converted plain = testutil::convertScene(dir, bytes, {});
    EXPECT_EQ(withoutSize(plain.console), withoutSize(plainDefault.console));
    EXPECT_EQ(plain.output, plainDefault.output);
    const testutil::Converted drawn = testutil::convertScene(dir, bytes, {"-g:f3dex"});
    ASSERT_EQ(drawn.status, 0) << drawn.console;
    EXPECT_NE(drawn.output.find("G_TX_WRAP|G_TX_NOMIRROR"), std::string::npos) << "a word cut short sets nothing";
}

// The preview repeats a texture as the texture unit does: clamped to its
// edge texels, or every other period mirrored.
TEST(MapParameters, PreviewMirrorsAndClampsAsTheConsole) {
    struct Case {
        double texels;
        bool clamp, mirror;
        int expected;
    };
    const Case cases[] = {
        {5, false, true, 5},   {33, false, true, 30},  {63.5, false, true, 0},  {64, false, true, 0},
        {-1, false, true, 0},  {-33, false, true, 31}, {40, true, false, 31},   {-3, true, false, 0},
        {40, true, true, 31},  {-3, true, true, 0},    {33, false, false, 1},   {-1, false, false, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorla::tileCoordinate(c.texels, 0, 5, 32, c.clamp, c.mirror), c.expected)
            << c.texels << (c.clamp ? " clamp" : "") << (c.mirror ? " mirror" : "");
    }
}

}  // namespace
