// A texture map's parameters with -g: the tiling flags (0xA351) in the
// scene list's load and in the picture, the U/V scale and offset (0xA354 ..
// 0xA35A) applied to the mapping coordinates before the whole-period move
// into the console's range, and nothing of them without -g.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "emu_compare.h"
#include "generated_c.h"
#include "gfx/map_parameters.h"
#include "gfx/mapping_shift.h"
#include "image_builder.h"
#include "preview/raster.h"
#include "scene_builder.h"
#include "scene_run.h"
#include "test_util.h"

namespace {

using scene::Bytes;
using scene::Chunk;
using vorla::kMapMirror;
using vorla::kMapNoTile;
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

// Without -g the scale and offset chunks change no byte; a tiling word cut
// short sets nothing with -g. (What the values do with -g:
// ScaleAndOffsetReachTheVertexRows.)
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

// The coordinates a texture is drawn from: scaled and offset first, then
// moved by whole periods of the map's repeat (two for a mirrored map, none
// for a clamped one). Each case notes what a move before the scale would
// give instead.
TEST(MapParameters, CoordinatesMoveAfterTheScaleAndOffset) {
    const struct Case {
        const char* what;
        MapParameters map;
        std::vector<MapCoord> raw, placed;
    } cases[] = {
        // u 3..4 x 0.5 = 1.5..2, centred on 1.75: two periods off, -0.5..0.
        // Moved first (3 periods, to 0..1) and then scaled: 0..0.5, half a
        // map away from the texels the file asks for.
        {"scaled by 0.5", {0, 0.5f, 1.0f, 0.0f, 0.0f}, {{3, 0}, {4, 1}}, {{-0.5f, 0}, {0, 1}}},
        // u 0..1 x 2 + 0.25 = 0.25..2.25 (centre 1.25: one period off),
        // v 0..1 x 0.5 - 0.5 = -0.5..0 (centre -0.25: none). Moved first:
        // nothing (0..1 is centred halfway), 0.25..2.25.
        {"scaled by 2 and 0.5, offset", {0, 2.0f, 0.5f, 0.25f, -0.5f}, {{0, 0}, {1, 1}}, {{-0.75f, -0.5f}, {1.25f, 0}}},
        // Mirrored: periods of 2; 0.25..2.25 is centred on 0.625 periods,
        // one off: -1.75..0.25.
        {"mirrored", {kMapMirror, 2.0f, 0.5f, 0.25f, -0.5f}, {{0, 0}, {1, 1}}, {{-1.75f, -0.5f}, {0.25f, 0}}},
        // 5..6 is centred on 2.75 periods of 2: three periods (6) off, -1..0.
        {"mirrored, no scale", {kMapMirror, 1.0f, 1.0f, 0.0f, 0.0f}, {{5, 5}, {6, 6}}, {{-1, -1}, {0, 0}}},
        // Clamped, with or without the mirror: not moved at all.
        {"clamped", {kMapNoTile, 2.0f, 0.5f, 0.25f, -0.5f}, {{0, 0}, {1, 1}}, {{0.25f, -0.5f}, {2.25f, 0}}},
        {"clamped far", {kMapNoTile, 1.0f, 1.0f, 0.0f, 0.0f}, {{20, 3}, {21, 4}}, {{20, 3}, {21, 4}}},
        {"clamped and mirrored", {kMapNoTile | kMapMirror, 1.0f, 1.0f, 0.0f, 0.0f}, {{5, 5}, {6, 6}}, {{5, 5}, {6, 6}}},
        // The plain map: moved by single periods as read.
        {"plain", vorla::kDefaultMap, {{20.25f, -2.75f}, {21.75f, -1.5f}}, {{-0.75f, -0.75f}, {0.75f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MapCoord> out(c.raw.size());
        vorla::placeMapping(c.raw.data(), static_cast<uint32_t>(c.raw.size()), c.map, out.data());
        ASSERT_EQ(out.size(), c.placed.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].u, c.placed[i].u) << i;
            EXPECT_EQ(out[i].v, c.placed[i].v) << i;
        }
        // In place, as the object's own table.
        std::vector<MapCoord> same = c.raw;
        vorla::placeMapping(same.data(), static_cast<uint32_t>(same.size()), c.map, same.data());
        for (std::size_t i = 0; i < same.size(); ++i) EXPECT_EQ(same[i].u, c.placed[i].u) << i;
    }
    EXPECT_EQ(vorla::mapPeriod(0), 1.0);
    EXPECT_EQ(vorla::mapPeriod(kMapMirror), 2.0);
    EXPECT_EQ(vorla::mapPeriod(kMapNoTile), 0.0);
    EXPECT_EQ(vorla::mapPeriod(kMapNoTile | kMapMirror), 0.0);
}

// A 32 x 32 texture whose left half is red and right half blue (colours of
// moderate contrast, which the emulator's scaled picture keeps apart).
Bytes halves() {
    return image::bmp(32, 32, [](int x, int) { return x < 16 ? image::Rgb{160, 80, 80} : image::Rgb{80, 80, 160}; });
}

// Material "Halves" (halves.bmp) with the given map chunks, on a quad
// -100..100 facing +z mapped with `uvs` at its corners (-x-y, +x-y, +x+y,
// -x+y); `beforeMaterial` stands in the face list before its material list.
Bytes halvesScene(std::vector<Chunk> mapChunks, const std::vector<scene::UV>& uvs, std::vector<Chunk> beforeMaterial = {}) {
    std::vector<Chunk> map{scene::mapFileName("halves.bmp")};
    for (Chunk& c : mapChunks) map.push_back(std::move(c));
    const Chunk material(scene::kMaterialEntry, {}, {scene::materialName("Halves"), scene::textureMap(std::move(map))});
    std::vector<Chunk> faceSubs = std::move(beforeMaterial);
    faceSubs.push_back(scene::faceMaterial("Halves", {0, 1}));
    const Chunk quad = scene::meshObject("Quad", {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}},
                                         {{0, 1, 2}, {0, 2, 3}}, uvs, std::move(faceSubs));
    return scene::mainChunk({scene::editor({material, quad}), scene::keyframer()}).bytes();
}

// U scale 2, V scale 0.5, U offset 0.25, V offset -0.5 on the quad mapped
// 0..1: placed u = 2u + 0.25 (0.25 .. 2.25), v = 0.5v - 0.5 (-0.5 .. 0),
// then moved by whole periods, and written x 2048 in each Vtx_tn row.
TEST(MapParameters, ScaleAndOffsetReachTheVertexRows) {
    const std::vector<Chunk> placing{Chunk(0xA354, f32(2.0f)), Chunk(0xA356, f32(0.5f)), Chunk(0xA358, f32(0.25f)),
                                     Chunk(0xA35A, f32(-0.5f))};
    auto with = [&](std::vector<Chunk> more) {
        std::vector<Chunk> all = placing;
        for (Chunk& c : more) all.push_back(std::move(c));
        return all;
    };
    // A box map chunk (0x4190, not read) standing before the material list.
    const Chunk boxMap(0x4190, Bytes(6 * 32, 0));
    const struct Case {
        const char* what;
        std::vector<Chunk> map;
        std::vector<Chunk> beforeMaterial;
        // (s, t) of the rows of corners 0..3
        std::vector<std::array<long, 2>> rows;
    } cases[] = {
        // No parameters: 0..1 is centred halfway, not moved.
        {"plain", {}, {}, {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}}},
        // u 0.25 .. 2.25 centred on 1.25: one period off, -0.75 .. 1.25 =
        // -1536 .. 2560; v -0.5 .. 0 centred on -0.25: kept, -1024 .. 0.
        {"repeating", with({}), {}, {{-1536, -1024}, {2560, -1024}, {2560, 0}, {-1536, 0}}},
        // Periods of 2: 1.25 is 0.625 periods, one off: u -1.75 .. 0.25 =
        // -3584 .. 512.
        {"mirrored", with({Chunk(0xA351, u16(0x0002))}), {}, {{-3584, -1024}, {512, -1024}, {512, 0}, {-3584, 0}}},
        // Not moved: u 0.25 .. 2.25 = 512 .. 4608.
        {"clamped", with({Chunk(0xA351, u16(0x0010))}), {}, {{512, -1024}, {4608, -1024}, {4608, 0}, {512, 0}}},
        // The material list after a chunk the walk skips binds the object
        // before it is written, all the same.
        {"after a box map", with({}), {boxMap}, {{-1536, -1024}, {2560, -1024}, {2560, 0}, {-1536, 0}}},
    };
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("halves.bmp"), halves()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = halvesScene(c.map, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, c.beforeMaterial);
        const testutil::Converted run = testutil::convertScene(dir, bytes, {"-g:f3dex2"});
        ASSERT_EQ(run.status, 0) << run.console;
        EXPECT_EQ(run.console.find("BAD MAPS"), std::string::npos) << run.console;
        const generated::File file = generated::parse(run.output);
        ASSERT_TRUE(file.errors.empty()) << file.errors.front();
        const std::vector<generated::VertexLine>& rows = file.vertexArrays.at("Vtx_Quad");
        // The array is written in load order: find each corner by position.
        ASSERT_EQ(rows.size(), 4u);
        const std::array<long, 2> corners[] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
        for (std::size_t k = 0; k < 4; ++k) {
            bool found = false;
            for (const generated::VertexLine& row : rows) {
                if (row.x() != corners[k][0] || row.y() != corners[k][1]) continue;
                found = true;
                EXPECT_EQ(row.u(), c.rows[k][0]) << "corner " << k;
                EXPECT_EQ(row.v(), c.rows[k][1]) << "corner " << k;
            }
            EXPECT_TRUE(found) << "corner " << k;
        }
    }
}

// The quad mapped over u 0..2 with the red-and-blue texture, in the
// picture of -v: along the quad, a repeating map draws red, blue, red,
// blue; a mirrored one red, blue, blue, red; a clamped one red, blue and
// then its right edge texels, blue. Each quarter is sampled at its middle,
// across the quad's drawn extent. With the emulator tool, the console draws
// each scene as the preview does.
TEST(MapParameters, MirrorAndClampInThePictureOfAConvertedScene) {
    const struct Case {
        const char* what;
        uint16_t flags;
        const char* quarters;  // r or b, from the quad's -x end to its +x end
    } cases[] = {
        {"repeating", 0x0000, "rbrb"},
        {"mirrored", 0x0002, "rbbr"},
        {"clamped", 0x0010, "rbbb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        ASSERT_TRUE(scene::writeFile(dir.file("halves.bmp"), halves()));
        const Bytes bytes = halvesScene({Chunk(0xA351, u16(c.flags))}, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
        const testutil::Converted run = testutil::convertScene(dir, bytes, {"-g:f3dex2", "-v:" + dir.file("quad.png")});
        ASSERT_EQ(run.status, 0) << run.console;
        const emu::Picture picture = emu::readPicture(dir.file("quad.png"));
        ASSERT_GT(picture.width, 0);
        // The quad's extent: the pixels unlike the background (the corner).
        auto pixel = [&](int x, int y) { return &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3]; };
        const uint8_t* background = pixel(0, 0);
        int left = picture.width, right = -1, top = picture.height, bottom = -1;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = pixel(x, y);
                if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GT(right - left, 40) << "the quad is not drawn";
        std::string quarters;
        for (int q = 0; q < 4; ++q) {
            const int x = left + (right - left) * (2 * q + 1) / 8;
            const uint8_t* p = pixel(x, (top + bottom) / 2);
            quarters += p[0] > p[2] ? 'r' : 'b';
        }
        EXPECT_EQ(quarters, c.quarters);

        if (!emu::missingReason().empty()) continue;
        testutil::TempDir emuDir;
        ASSERT_TRUE(scene::writeFile(emuDir.file("halves.bmp"), halves()));
        ASSERT_TRUE(scene::writeFile(emuDir.file("in.3ds"), bytes));
        const emu::Comparison compared = emu::convertAndCompare(emuDir, emuDir.file("in.3ds"), {"-g:f3dex2"}, {});
        ASSERT_TRUE(compared.ran) << emu::describe(compared);
        EXPECT_TRUE(emu::agrees(compared, emu::kMatching)) << emu::describe(compared);
    }
}

}  // namespace
