// Whole conversions of the scene as it was modelled: vertex coordinates that
// do not fit the 16-bit range said so, and with -g normals made within
// smoothing groups, texture coordinates moved into the console's range and
// object positions kept with -c.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "emu_compare.h"
#include "generated_c.h"
#include "image_builder.h"
#include "scene_builder.h"
#include "scene_run.h"
#include "stb_png.h"
#include "test_util.h"

namespace {

using scene::Bytes;
using scene::Chunk;
using scene::sceneOf;
using scene::Tri;
using scene::UV;
using scene::V3;
using testutil::Converted;
using testutil::convertScene;

// A mesh with a vertex outside -32768..32767 once placed is said so right
// after its vertex trace (after the collapse warning when both apply), with
// and without -g, also under -q; the array keeps the clamped numbers.
TEST(CoordinateRange, VerticesOutsideTheRangeAreWarnedOf) {
    const std::vector<Tri> face{{0, 1, 2}};
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<V3> vertices;
        int clamped;  // 0: no warning
        bool collapses;
    } cases[] = {
        {"inside", {}, {{-32768.9f, 0, 0}, {32767.9f, 0, 0}, {0, 100, 0}}, 0, false},
        {"one component", {}, {{32768, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 1, false},
        {"all three of one vertex count once", {"-g:f3d"}, {{-40000, 40000, 1e30f}, {0, 0, 0}, {0, 100, 0}}, 1, false},
        {"scaled out", {"-s:100"}, {{400, 0, 0}, {-400, 0, 0}, {0, 1, 0}}, 2, false},
        {"scaled out with -g", {"-g:f3dex2", "-s:100"}, {{400, 0, 0}, {-400, 0, 0}, {0, 1, 0}}, 2, false},
        {"centred back in", {"-c"}, {{40000, 0, 0}, {40010, 0, 0}, {40000, 100, 0}}, 0, false},
        {"not a number", {}, {{NAN, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 1, false},
        {"collapsing too", {"-q"}, {{40000, 0, 0}, {40001, 0, 0}, {40000, 1, 0}}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        const Converted run = convertScene(dir, sceneOf({scene::meshObject("Far", c.vertices, face)}), c.options);
        ASSERT_EQ(run.status, 0) << run.console;
        const std::string warning =
            "\nWarning \"Far\" has " + std::to_string(c.clamped) + " vertices outside -32768..32767; they are clamped\n";
        const std::size_t at = run.console.find(" vertices outside -32768..32767");
        if (c.clamped == 0) {
            EXPECT_EQ(at, std::string::npos) << run.console;
            continue;
        }
        std::string expected = warning;
        if (c.collapses) {
            expected = "\nWarning \"Far\" spans only 1.000000 units and loses its shape in whole-number vertices; scale "
                       "the scene with -s\n" + warning;
        }
        const bool quiet = c.options.size() == 1 && c.options[0] == "-q";
        if (!quiet) expected = "Creating 3 VTXS:\n" + expected + "Locals:\n";
        EXPECT_NE(run.console.find(expected), std::string::npos) << run.console;
    }
}

// A cube of side 200 on the origin, each side two triangles wound outwards;
// side s (-x, +x, -y, +y, -z, +z) owns faces 2s and 2s + 1.
std::vector<V3> cubeVertices() {
    std::vector<V3> v;
    for (int i = 0; i < 8; ++i) v.push_back(V3{(i & 1) ? 100.0f : -100.0f, (i & 2) ? 100.0f : -100.0f, (i & 4) ? 100.0f : -100.0f});
    return v;
}
std::vector<Tri> cubeFaces() {
    std::vector<Tri> faces;
    for (int axis = 0; axis < 3; ++axis) {
        for (int high = 0; high < 2; ++high) {
            const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
            const int base = high ? bit : 0;
            int q[4] = {base, base + u, base + u + v, base + v};
            if (!high) std::swap(q[1], q[3]);
            faces.push_back(Tri{uint16_t(q[0]), uint16_t(q[1]), uint16_t(q[2])});
            faces.push_back(Tri{uint16_t(q[0]), uint16_t(q[2]), uint16_t(q[3])});
        }
    }
    return faces;
}

Chunk smoothingChunk(const std::vector<uint32_t>& masks) { return scene::smoothingGroups(masks); }
std::vector<uint32_t> perSide(std::array<uint32_t, 6> sides) {
    std::vector<uint32_t> masks;
    for (int f = 0; f < 12; ++f) masks.push_back(sides[f / 2]);
    return masks;
}

using Entry = std::pair<std::array<long, 3>, std::array<long, 3>>;  // position, normal

// The cube converted with -g: its array's distinct (position, normal) pairs,
// each replayed triangle's corners as such pairs, the console.
struct CubeRun {
    Converted run;
    std::set<Entry> entries;
    std::vector<std::array<Entry, 3>> triangles;
};
CubeRun convertCube(std::vector<Chunk> faceSubs, std::vector<std::string> options) {
    testutil::TempDir dir;
    faceSubs.insert(faceSubs.begin(), scene::faceMaterial("Paint", {0, 1, 2}));
    Chunk paint(scene::kMaterialEntry, {}, {scene::materialName("Paint")});
    CubeRun out;
    out.run = convertScene(dir, sceneOf({paint, scene::meshObject("Cube", cubeVertices(), cubeFaces(), {}, std::move(faceSubs))}),
                           options);
    if (out.run.status != 0) return out;
    const generated::File file = generated::parse(out.run.output);
    const std::vector<generated::VertexLine>& array = file.vertexArrays.at("Vtx_Cube");
    auto entry = [&](std::size_t i) { return Entry{{array[i].x(), array[i].y(), array[i].z()}, array[i].normal()}; };
    for (std::size_t i = 0; i < array.size(); ++i) out.entries.insert(entry(i));
    const generated::Replay replay = generated::replayObjectList(file, "Vtx_Cube_dl", 32);
    EXPECT_TRUE(replay.errors.empty()) << replay.errors.front();
    for (const generated::Triangle& t : replay.triangles) out.triangles.push_back({entry(std::size_t(t[0])), entry(std::size_t(t[1])), entry(std::size_t(t[2]))});
    return out;
}

std::array<long, 3> signs(const std::array<long, 3>& p) { return {p[0] > 0 ? 1 : -1, p[1] > 0 ? 1 : -1, p[2] > 0 ? 1 : -1}; }

// The cube through whole runs: the smoothing chunk after the face material
// list, each mask set's entries, the list replayed through the buffer, and
// a chunk of the wrong size warned of and taken for one group.
TEST(SmoothingGroups, CubeEntriesFollowTheMasks) {
    const std::string badWarning = "\nWarning \"Cube\" has a smoothing chunk of 7 bytes for 12 faces; it is smoothed as one group\n";
    const struct Case {
        const char* what;
        std::vector<Chunk> faceSubs;
        bool flat;  // else smooth: every corner on its cube diagonal
        std::string warning;
    } cases[] = {
        {"no chunk", {}, false, ""},
        {"one group", {smoothingChunk(perSide({1, 1, 1, 1, 1, 1}))}, false, ""},
        {"six groups", {smoothingChunk(perSide({1, 2, 4, 8, 16, 32}))}, true, ""},
        {"mask 0", {smoothingChunk(perSide({0, 0, 0, 0, 0, 0}))}, true, ""},
        {"six groups, the chunk first", {}, true, ""},
        {"short chunk", {Chunk(0x4150, Bytes(7, 1))}, false, badWarning},
        {"long chunk", {Chunk(0x4150, Bytes(49, 1))}, false,
         "\nWarning \"Cube\" has a smoothing chunk of 49 bytes for 12 faces; it is smoothed as one group\n"},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"-g:f3dex2"}, std::vector<std::string>{"-g:f3d", "-r", "-sz:-1"}}) {
            SCOPED_TRACE(std::string(c.what) + " " + options.back());
            std::vector<Chunk> subs = c.faceSubs;
            CubeRun cube;
            if (std::string(c.what) == "six groups, the chunk first") {
                // The face material list after the chunk binds all the same.
                testutil::TempDir dir;
                Chunk paint(scene::kMaterialEntry, {}, {scene::materialName("Paint")});
                std::vector<Chunk> after{smoothingChunk(perSide({1, 2, 4, 8, 16, 32})), scene::faceMaterial("Paint", {0})};
                cube.run = convertScene(dir, sceneOf({paint, scene::meshObject("Cube", cubeVertices(), cubeFaces(), {}, after)}),
                                        options);
                ASSERT_EQ(cube.run.status, 0) << cube.run.console;
                const generated::File file = generated::parse(cube.run.output);
                const std::vector<generated::VertexLine>& array = file.vertexArrays.at("Vtx_Cube");
                for (const generated::VertexLine& l : array) cube.entries.insert(Entry{{l.x(), l.y(), l.z()}, l.normal()});
            } else {
                cube = convertCube(subs, options);
            }
            ASSERT_EQ(cube.run.status, 0) << cube.run.console;
            EXPECT_NE(cube.run.console.find("Applying \"Paint\" to:\n"), std::string::npos);
            EXPECT_NE(cube.run.output.find("gsDPSetPrimColor(0, 0, 128, 128, 128, 255)"), std::string::npos)
                << "bound to its material";
            EXPECT_EQ(cube.run.console.find("smoothing chunk") != std::string::npos, !c.warning.empty()) << cube.run.console;
            if (!c.warning.empty()) {
                EXPECT_NE(cube.run.console.find(c.warning), std::string::npos) << cube.run.console;
            }
            EXPECT_EQ(cube.entries.size(), c.flat ? 24u : 8u);
            for (const Entry& e : cube.entries) {
                const std::array<long, 3> s = signs(e.first);
                if (c.flat) {
                    // One axis at 127, outwards, the others 0.
                    int axes = 0;
                    for (int k = 0; k < 3; ++k) {
                        if (e.second[k] != 0) {
                            ++axes;
                            EXPECT_EQ(e.second[k], 127 * s[k]);
                        }
                    }
                    EXPECT_EQ(axes, 1);
                } else {
                    EXPECT_EQ(e.second, (std::array<long, 3>{73 * s[0], 73 * s[1], 73 * s[2]}));
                }
            }
            // Every replayed triangle of a flat cube has one normal at its
            // three corners, the side's; 12 triangles either way.
            if (!cube.triangles.empty()) {
                EXPECT_EQ(cube.triangles.size(), 12u);
            }
            for (const std::array<Entry, 3>& t : cube.triangles) {
                if (c.flat) {
                    EXPECT_EQ(t[0].second, t[1].second);
                    EXPECT_EQ(t[0].second, t[2].second);
                }
            }
        }
    }
}

// The GFX line counts the split entries: the flat cube loads its 24.
TEST(SmoothingGroups, SplitEntriesAreLoadedAndCounted) {
    const CubeRun flat = convertCube({smoothingChunk(perSide({1, 2, 4, 8, 16, 32}))}, {"-g:f3dex2"});
    ASSERT_EQ(flat.run.status, 0) << flat.run.console;
    EXPECT_NE(flat.run.console.find("GFX: 1 loads, 24 vertices, 6 triangle commands"), std::string::npos) << flat.run.console;
    const CubeRun smooth = convertCube({}, {"-g:f3dex2"});
    EXPECT_NE(smooth.run.console.find("GFX: 1 loads, 8 vertices, 6 triangle commands"), std::string::npos) << smooth.run.console;
    // Without -g the normals and the array are as before: one entry a vertex.
    testutil::TempDir dir;
    const Converted plain = convertScene(
        dir, sceneOf({scene::meshObject("Cube", cubeVertices(), cubeFaces(), {}, {smoothingChunk(perSide({1, 2, 4, 8, 16, 32}))})}),
        {});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(generated::parse(plain.output).vertexArrays.at("Vtx_Cube").size(), 8u);
}

// A 32 x 32 texture of four coloured quarters and a diagonal, so that a
// texel out of place shows (in colours of moderate contrast: the
// emulator's picture is scaled up from 320 x 240, which blurs hard edges).
Bytes tiles() {
    return image::bmp(32, 32, [](int x, int y) {
        if (x == y) return image::Rgb{190, 190, 190};
        return x < 16 ? (y < 16 ? image::Rgb{150, 90, 90} : image::Rgb{90, 150, 90})
                      : (y < 16 ? image::Rgb{90, 90, 150} : image::Rgb{150, 150, 90});
    });
}

// A textured quad whose mapping coordinates lie 21 periods away writes the
// file of the quad mapped about zero; coordinates spread wider than the
// range warn of the faces that use them.
TEST(MappingRange, CoordinatesMoveByWholePeriods) {
    const std::vector<V3> quad{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    const std::vector<Tri> faces{{0, 1, 2}, {0, 2, 3}};
    auto convertQuad = [&](const testutil::TempDir& dir, std::vector<UV> uvs, std::vector<std::string> options) {
        return convertScene(dir, sceneOf({scene::material("Tiles", "tiles.bmp"),
                                          scene::meshObject("Quad", quad, faces, uvs, {scene::faceMaterial("Tiles", {0, 1})})}),
                            options);
    };
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("tiles.bmp"), tiles()));
    const std::vector<UV> nearZero{{-0.75f, 0.25f}, {0.75f, 0.25f}, {0.75f, 1.5f}, {-0.75f, 1.5f}};
    const std::vector<UV> far{{20.25f, -2.75f}, {21.75f, -2.75f}, {21.75f, -1.5f}, {20.25f, -1.5f}};
    const Converted a = convertQuad(dir, nearZero, {"-g:f3dex2", "-q"});
    const Converted b = convertQuad(dir, far, {"-g:f3dex2", "-q"});
    ASSERT_EQ(b.status, a.status) << b.console;
    EXPECT_EQ(b.output, a.output);
    EXPECT_EQ(b.console, a.console);
    EXPECT_EQ(b.console.find("BAD MAPS"), std::string::npos);
    // Without -g the far coordinates are clamped to 16 as before.
    const Converted clamped = convertQuad(dir, far, {});
    EXPECT_NE(clamped.console.find("\nBAD MAPS:4\nTOTAL MAPS:8"), std::string::npos) << clamped.console;

    // 40 periods wide: after the shift (-20 .. 20) the corners at +-20 leave
    // the range, and so do both faces; their components are counted.
    const std::vector<UV> wide{{0, 0}, {40, 0}, {40, 1}, {0, 1}};
    const Converted leaving = convertQuad(dir, wide, {"-g:f3d"});
    EXPECT_NE(leaving.console.find("\nWarning \"Quad\" has 2 faces whose texture coordinates leave the console's range\n"),
              std::string::npos)
        << leaving.console;
    EXPECT_NE(leaving.console.find("\nBAD MAPS:4\nTOTAL MAPS:8"), std::string::npos) << leaving.console;
    // A warning: kept by -q.
    const Converted quiet = convertQuad(dir, wide, {"-g:f3d", "-q"});
    EXPECT_EQ(quiet.console, "\nWarning \"Quad\" has 2 faces whose texture coordinates leave the console's range\n");
}

// The shifted quad in the emulator draws what the preview draws.
TEST(MappingRange, ShiftedCoordinatesDrawInTheEmulatorAsInThePreview) {
    VORLA_SKIP_WITHOUT_EMULATOR();
    testutil::TempDir dir;
    const std::vector<V3> quad{{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
    const std::vector<UV> far{{30.25f, -7.75f}, {32.25f, -7.75f}, {32.25f, -5.75f}, {30.25f, -5.75f}};
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"),
                                 sceneOf({scene::material("Tiles", "tiles.bmp"),
                                          scene::meshObject("Quad", quad, {{0, 1, 2}, {0, 2, 3}}, far,
                                                            {scene::faceMaterial("Tiles", {0, 1})})})));
    ASSERT_TRUE(scene::writeFile(dir.file("tiles.bmp"), tiles()));
    const emu::Comparison c = emu::convertAndCompare(dir, dir.file("in.3ds"), {"-g:f3dex2"}, {});
    emu::expectMatching(c, "shifted mapping coordinates");
}

// The cube in a colour material, flat (six groups) or smooth (one), drawn
// with -v under the preview's light from above and in front.
Bytes clayCube(bool flat) {
    std::vector<uint32_t> masks = perSide(flat ? std::array<uint32_t, 6>{1, 2, 4, 8, 16, 32} : std::array<uint32_t, 6>{1, 1, 1, 1, 1, 1});
    std::vector<uint16_t> all;
    for (uint16_t f = 0; f < 12; ++f) all.push_back(f);
    Chunk clay(scene::kMaterialEntry, {}, {scene::materialName("Clay"), Chunk(0xA020, {}, {Chunk(0x0011, Bytes{200, 120, 60})})});
    return sceneOf({clay, scene::meshObject("Cube", cubeVertices(), cubeFaces(), {},
                                            {scene::faceMaterial("Clay", all), smoothingChunk(masks)})});
}

// The distinct colours of the pixels the picture draws (not its background).
std::size_t drawnColours(const std::string& png) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()), &width,
                                          &height, &channels, 3);
    if (data == nullptr) return 0;
    std::set<std::array<int, 3>> colours;
    const std::array<int, 3> background{data[0], data[1], data[2]};
    for (long i = 0; i < long(width) * height; ++i) {
        const std::array<int, 3> c{data[i * 3], data[i * 3 + 1], data[i * 3 + 2]};
        if (c != background) colours.insert(c);
    }
    stbi_image_free(data);
    return colours.size();
}

// Replayed through the buffer and drawn by the preview, the flat cube's
// faces are each one shade (three show), the smooth one's shade runs across.
TEST(SmoothingGroups, PreviewDrawsFlatFacesInOneShade) {
    for (const bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "flat" : "smooth");
        testutil::TempDir dir;
        const Converted run = convertScene(dir, clayCube(flat), {"-r", "-g:f3dex2", "-v:" + dir.file("cube.png")});
        ASSERT_EQ(run.status, 0) << run.console;
        const std::size_t colours = drawnColours(testutil::readFile(dir.file("cube.png")));
        if (flat) {
            EXPECT_GE(colours, 2u);
            EXPECT_LE(colours, 3u);
        } else {
            EXPECT_GT(colours, 20u);
        }
    }
}

// The emulator lights the normals of either cube as the preview does.
TEST(SmoothingGroups, CubeShadesInTheEmulatorAsInThePreview) {
    VORLA_SKIP_WITHOUT_EMULATOR();
    for (const bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "flat" : "smooth");
        testutil::TempDir dir;
        ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), clayCube(flat)));
        const emu::Comparison c = emu::convertAndCompare(dir, dir.file("in.3ds"), {"-r", "-g:f3dex2"}, {});
        emu::expectMatching(c, flat ? "cube flat" : "cube smooth");
    }
}

// The cube as an exporter writes a textured one: each side four vertices of
// its own with the whole texture on it, in a textured material, so that
// every edge is a mapping seam.
Bytes seamedCube(std::array<uint32_t, 6> sideMasks) {
    const std::vector<V3> corners = cubeVertices();
    const std::vector<Tri> shared = cubeFaces();
    std::vector<V3> vertices;
    std::vector<UV> uvs;
    std::vector<Tri> faces;
    const UV quarter[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int side = 0; side < 6; ++side) {
        const Tri& a = shared[2 * side];
        const Tri& b = shared[2 * side + 1];
        const uint16_t q[4] = {a.a, a.b, a.c, b.c};  // the side's quad, in order
        const uint16_t first = uint16_t(vertices.size());
        for (int k = 0; k < 4; ++k) {
            vertices.push_back(corners[q[k]]);
            uvs.push_back(quarter[k]);
        }
        faces.push_back(Tri{first, uint16_t(first + 1), uint16_t(first + 2)});
        faces.push_back(Tri{first, uint16_t(first + 2), uint16_t(first + 3)});
    }
    std::vector<uint16_t> all;
    for (uint16_t f = 0; f < 12; ++f) all.push_back(f);
    return sceneOf({scene::material("Tiles", "tiles.bmp"),
                    scene::meshObject("Cube", vertices, faces, uvs, {scene::faceMaterial("Tiles", all), smoothingChunk(perSide(sideMasks))})});
}

// Across the seams the cube shades as the cube of eight vertices does:
// smooth where the sides share a group (every corner on its diagonal), hard
// where they do not; each side keeps its own vertices, with their mapping.
// The emulator draws it, textured, as the preview does.
TEST(SmoothingGroups, SeamedCubeShadesAcrossItsSeams) {
    const struct Case {
        const char* what;
        std::array<uint32_t, 6> masks;
        bool flat;
    } cases[] = {{"one group", {1, 1, 1, 1, 1, 1}, false}, {"six groups", {1, 2, 4, 8, 16, 32}, true}, {"top apart", {2, 2, 2, 2, 2, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        ASSERT_TRUE(scene::writeFile(dir.file("tiles.bmp"), tiles()));
        const Converted run = convertScene(dir, seamedCube(c.masks), {"-g:f3dex2"});
        ASSERT_EQ(run.status, 0) << run.console;
        const generated::File file = generated::parse(run.output);
        const std::vector<generated::VertexLine>& array = file.vertexArrays.at("Vtx_Cube");
        EXPECT_EQ(array.size(), 24u);
        const bool topApart = c.masks[5] != c.masks[0];
        std::size_t own = 0;  // entries with their side's own normal: one axis at 127 outwards
        for (const generated::VertexLine& l : array) {
            const std::array<long, 3> s = signs({l.x(), l.y(), l.z()});
            const std::array<long, 3> n = l.normal();
            if (c.flat || (topApart && n == std::array<long, 3>{0, 0, 127})) {
                EXPECT_EQ(std::abs(n[0]) + std::abs(n[1]) + std::abs(n[2]), 127) << n[0] << " " << n[1] << " " << n[2];
                ++own;
                continue;
            }
            if (topApart && s[2] > 0) {
                EXPECT_EQ(n, (std::array<long, 3>{90 * s[0], 90 * s[1], 0}));  // the walls' top edge
            } else {
                EXPECT_EQ(n, (std::array<long, 3>{73 * s[0], 73 * s[1], 73 * s[2]}));
            }
        }
        EXPECT_EQ(own, c.flat ? 24u : topApart ? 4u : 0u);
        if (c.flat || !emu::missingReason().empty()) continue;
        const emu::Comparison e = emu::convertAndCompare(dir, dir.file("in.3ds"), {"-r", "-t", "-g:f3dex2"}, {});
        emu::expectMatching(e, std::string("seamed cube ") + c.what);
    }
}

}  // namespace
