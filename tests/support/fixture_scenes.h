// A set of small scenes, one per feature of the converter, each with the
// options it is converted with and the texture file it names. The sweep test
// cuts and patches them; the fuzz seed corpus is written from them.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "image_builder.h"
#include "keyframer_builder.h"
#include "png_writer.h"
#include "scene_builder.h"

namespace fixtures {

using scene::Bytes;
using scene::Chunk;

struct Fixture {
    std::string name;
    std::vector<std::string> options;
    Bytes scene;
    std::string textureName;  // empty: the scene names no texture file
    Bytes texture;
    int expectedStatus = 0;  // of the scene as it is
    std::string expectedText = "";  // on its console
};

// A checkered 24-bit bitmap and a CEL image with a spread of palette entries.
inline Bytes checkerBmp(int width, int height) {
    return image::bmp(width, height, [](int x, int y) {
        return ((x + y) & 1) ? image::Rgb{255, 255, 255} : image::Rgb{32, 128, 192};
    });
}
inline Bytes spreadCel(uint16_t width, uint16_t height) {
    return image::cel(
        width, height,
        [](int i) {
            return image::Rgb{static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i * 7) & 63),
                              static_cast<uint8_t>((255 - i) & 63)};
        },
        [width](int x, int y) { return static_cast<uint8_t>((y * width + x) * 37); });
}

// An image ImageMagick writes from `source` (e.g. "gradient:red-blue") as
// `name`, whose extension picks the format, with `options` (e.g.
// {"-interlace", "JPEG"}); empty when the tool is missing.
inline Bytes magickImage(const std::string& source, const std::string& name,
                         const std::vector<std::string>& options = {}) {
    char pattern[] = "/tmp/vorla-image-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return {};
    const std::string dir = pattern;
    Bytes out;
    std::vector<std::string> args{"-size", "12x9", source, "-quality", "85"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("@" + name);
    if (image::imageMagick(dir, args)) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove((dir + "/" + name).c_str());
    ::rmdir(dir.c_str());
    return out;
}

inline std::vector<scene::V3> boxVertices(float s, float x0 = 0) {
    return {{x0 - s, -s, 0},     {x0 + s, -s, 0},     {x0 + s, s, 0},     {x0 - s, s, 0},
            {x0 - s, -s, 2 * s}, {x0 + s, -s, 2 * s}, {x0 + s, s, 2 * s}, {x0 - s, s, 2 * s}};
}
inline std::vector<scene::Tri> boxFaces() {
    return {{0, 2, 1, 6}, {0, 3, 2, 3}, {4, 5, 6, 6}, {4, 6, 7, 3}, {0, 1, 5, 6}, {0, 5, 4, 3},
            {1, 2, 6, 6}, {1, 6, 5, 3}, {2, 3, 7, 6}, {2, 7, 6, 3}, {3, 0, 4, 6}, {3, 4, 7, 0}};
}
inline std::vector<scene::UV> boxMaps() {
    return {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
}
inline std::vector<uint16_t> allFaces(std::size_t n) {
    std::vector<uint16_t> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<uint16_t>(i));
    return out;
}

// A grid of (n+1) x (n+1) vertices and 2 n n faces, bumped in z, with
// mapping coordinates running past the clamp range at one corner.
inline Chunk gridObject(const std::string& name, int n, bool withMaps) {
    std::vector<scene::V3> v;
    std::vector<scene::UV> uv;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            v.push_back({static_cast<float>(x * 10), static_cast<float>(y * 10),
                         static_cast<float>(std::sin(x * 0.7) * 15 + std::cos(y * 0.4) * 9)});
            uv.push_back({static_cast<float>(x) / 4.0f, static_cast<float>(y) / 4.0f});
        }
    }
    std::vector<scene::Tri> f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const auto i = static_cast<uint16_t>(y * (n + 1) + x);
            const auto j = static_cast<uint16_t>(i + n + 1);
            f.push_back({i, static_cast<uint16_t>(i + 1), j, 7});
            f.push_back({static_cast<uint16_t>(i + 1), static_cast<uint16_t>(j + 1), j, 5});
        }
    }
    return scene::meshObject(name, v, f, withMaps ? uv : std::vector<scene::UV>{});
}

inline Bytes wrap(std::vector<Chunk> editorChunks, bool keyframer = true) {
    std::vector<Chunk> top{Chunk(0x0002, Bytes{3, 0, 0, 0}), scene::editor(std::move(editorChunks))};
    if (keyframer) top.push_back(scene::keyframer());
    return scene::mainChunk(std::move(top)).bytes();
}

inline std::vector<Fixture> builtFixtures() {
    using namespace scene;
    std::vector<Fixture> out;

    out.push_back({"box", {}, wrap({meshObject("Box", boxVertices(20), boxFaces())}), "", {}});

    out.push_back({"box_options",
                   {"-c", "-r", "-s:2.5", "-sz:-1", "-p:lvl-1"},
                   wrap({meshObject("Box", boxVertices(20, 100), boxFaces(), boxMaps())}),
                   "",
                   {}});

    out.push_back({"bmp_texture",
                   {"-r"},
                   wrap({material("Brick Red", "brick.bmp"), material("Plain"),
                         meshObject("Wall", boxVertices(30), boxFaces(), boxMaps(),
                                    {faceMaterial("Brick Red", allFaces(12))})}),
                   "brick.bmp",
                   checkerBmp(5, 3),
                   0,
                   "Dim:5,3\n"});

    out.push_back({"cel_texture",
                   {},
                   wrap({material("Stone", "rock.cel"),
                         meshObject("Rock", boxVertices(10), boxFaces(), boxMaps(),
                                    {faceMaterial("Stone", allFaces(12))}),
                         meshObject("Rock", boxVertices(10, 40), boxFaces(), boxMaps(),
                                    {faceMaterial("Stone", allFaces(12))})}),
                   "rock.cel",
                   spreadCel(4, 3),
                   0,
                   "<CEL Fmt>\nDim:4,3\n"});

    out.push_back({"other_image_kind",
                   {},
                   wrap({material("Wood", "wood.tga"),
                         meshObject("Plank", boxVertices(5), boxFaces(), boxMaps(),
                                    {faceMaterial("Wood", allFaces(6))})}),
                   "",
                   {},
                   0,
                   "\nWarning \"WOOD.TGA\" is not a CEL or BMP image\n"});

    out.push_back({"missing_texture",
                   {},
                   wrap({material("Gone", "gone.bmp"), meshObject("Box", boxVertices(5), boxFaces())}),
                   "",
                   {},
                   1,
                   "\nError \"GONE.BMP\" can't be located\n"});
    // The same with -b: the blank texture, a warning, exit 0; and a
    // texture cut short, with its hint.
    out.push_back({"missing_texture_go_on",
                   {"-b", "-g:f3dex2"},
                   wrap({material("Gone", "gone.bmp"), meshObject("Box", boxVertices(5), boxFaces())}),
                   "",
                   {},
                   0,
                   "\nWarning \"GONE.BMP\" can't be located; it is written blank\n"});
    {
        Bytes cut = image::bmp(8, 8, [](int x, int y) { return image::Rgb{uint8_t(x * 30), uint8_t(y * 30), 9}; });
        cut.resize(100);
        out.push_back({"cut_texture_go_on",
                       {"-b"},
                       wrap({material("Cut", "cut.bmp"), meshObject("Box", boxVertices(5), boxFaces())}),
                       "cut.bmp",
                       cut,
                       0,
                       "\nHint: the file is cut short at byte 100 of the 246 its header gives\n"});
    }

    // Waypoints: one with its own vertex list, one without, one between meshes.
    out.push_back({"waypoints",
                   {"-c"},
                   wrap({meshObject("Floor", boxVertices(50), boxFaces()),
                         meshObject("#lamp_1", {{10, 20, 30}, {12, 20, 30}, {10, 22, 30}}, {{0, 1, 2, 7}}),
                         object("#door", {triMesh({localAxes(), faceList({{0, 0, 0, 7}})})}),
                         meshObject("#lamp_2", {{40000, -7, 3}, {40002, -7, 3}, {40000, -5, 3}}, {{0, 1, 2, 7}}),
                         meshObject("Roof", boxVertices(50, 200), boxFaces())}),
                   "",
                   {}});

    // Materials drawn with -g: textured, colour chunks of every kind, a
    // transparency as a percentage and as a fraction, a colour chunk too
    // large to read, an unbound object, the texture again under a material
    // of its own that is 40 % transparent, and a scaled and swapped
    // waypoint.
    {
        const auto colourEntry = [](const std::string& name, std::vector<Chunk> chunks) {
            std::vector<Chunk> subs{materialName(name)};
            for (Chunk& c : chunks) subs.push_back(std::move(c));
            return Chunk(scene::kMaterialEntry, {}, std::move(subs));
        };
        Bytes floats;
        for (float f : {0.25f, 0.5f, 1.0f}) scene::putF32(floats, f);
        Bytes fraction;
        scene::putF32(fraction, 0.3f);
        const auto bound = [](const std::string& name, const std::string& material, float x, std::vector<Chunk> before = {}) {
            before.push_back(faceMaterial(material, allFaces(12)));
            return meshObject(name, boxVertices(10, x), boxFaces(), boxMaps(), std::move(before));
        };
        out.push_back({"drawn_materials",
                       {"-g:f3dex", "-s:2", "-r"},
                       wrap({material("Wood", "wood.bmp"),
                             colourEntry("Red", {Chunk(0xA020, {}, {Chunk(0x0011, Bytes{255, 0, 0})}),
                                                 Chunk(0xA050, {}, {Chunk(0x0030, Bytes{50, 0})})}),
                             colourEntry("Sky", {Chunk(0xA020, {}, {Chunk(0x0013, floats), Chunk(0x0010, floats)}),
                                                 Chunk(0xA050, {}, {Chunk(0x0031, fraction)})}),
                             colourEntry("Dusk", {Chunk(0xA020, {}, {Chunk(0x0012, Bytes{9, 8, 7})}),
                                                  Chunk(0xA020, {}, {Chunk(0x0011, Bytes(400, 1))})}),
                             Chunk(scene::kMaterialEntry, {},
                                   {materialName("Frost"), Chunk(0xA050, {}, {Chunk(0x0030, Bytes{40, 0})}),
                                    textureMap({Chunk(0x0030, Bytes{100, 0}), mapFileName("wood.bmp")})}),
                             bound("Crate", "Wood", 0), bound("Wall", "Red", 30), bound("Dome", "Sky", 60),
                             meshObject("Plain", boxVertices(5, 90), boxFaces()), bound("Hill", "Dusk", 120),
                             bound("Pane", "Frost", 150),
                             meshObject("#lamp_1", {{10, 20, 30}, {12, 20, 30}, {10, 22, 31}}, {{0, 1, 2, 7}})}),
                       "wood.bmp",
                       checkerBmp(8, 8)});

        // Smoothing groups with -g: a box in six groups after its face
        // material list, one whose smoothing chunk is short, mapping
        // coordinates twenty periods away, a fully transparent material,
        // vertices beyond the 16-bit range, and -c with the positions kept.
        Bytes masks, shortMasks{1, 0, 0};
        for (int f = 0; f < 12; ++f) scene::putU32(masks, 1u << (f / 2));
        std::vector<scene::UV> farMaps = boxMaps();
        for (scene::UV& uv : farMaps) uv.u += 20.0f;
        out.push_back({"smoothing_groups",
                       {"-g:f3dex2", "-c", "-r", "-s:2"},
                       wrap({colourEntry("Glass", {Chunk(0xA050, {}, {Chunk(0x0030, Bytes{100, 0})})}),
                             meshObject("Crate", boxVertices(10), boxFaces(), farMaps,
                                        {faceMaterial("Glass", allFaces(12)), Chunk(0x4150, masks)}),
                             meshObject("Far", boxVertices(20000, 30000), boxFaces(), {}, {Chunk(0x4150, shortMasks)}),
                             meshObject("#lamp_2", {{10, 20, 30}, {12, 20, 30}, {10, 22, 31}}, {{0, 1, 2, 7}})}),
                       "",
                       {},
                       0,
                       "has a smoothing chunk of 3 bytes for 12 faces"});
    }

    // The scene's own lights with -g: an ambient colour, omni lights with a
    // range and a multiplier, a spotlight, one switched off and nine in all
    // (-l sets seven); baked (-l:bake) into the colours of centred objects.
    {
        Bytes masks;
        for (int f = 0; f < 12; ++f) scene::putU32(masks, 1u << (f / 2));
        std::vector<Chunk> lit{scene::ambientLight(scene::floatColour(0.1f, 0.15f, 0.2f)),
                               meshObject("Crate", boxVertices(20), boxFaces(), boxMaps(), {Chunk(0x4150, masks)}),
                               meshObject("Ball", boxVertices(15, 60), boxFaces()),
                               scene::lightObject("Key", {100, -100, 200},
                                                  {scene::floatColour(1.0f, 0.9f, 0.8f), scene::multiplier(1.5f),
                                                   scene::rangeStart(100), scene::rangeEnd(600)}),
                               scene::lightObject("Spot", {0, 0, 300},
                                                  {scene::byteColour(90, 200, 90), scene::spotlight({10, 10, 0}, 30, 50)}),
                               scene::lightObject("Off", {0, 0, -50}, {scene::lightOff()})};
        for (int k = 0; k < 7; ++k) {
            lit.push_back(scene::lightObject("Fill" + std::to_string(k), {-100.0f * k, 50, 80},
                                             {scene::byteColour(static_cast<uint8_t>(20 * k), 30, 40)}));
        }
        out.push_back({"scene_lights", {"-g:f3dex2", "-l", "-r", "-s:2"}, wrap(lit), "", {}, 0,
                       "is the scene's light 9; the scene list sets the first 7"});
        out.push_back({"baked_lights", {"-g:f3dex", "-l:bake", "-c"}, wrap(lit), "", {}, 0,
                       "Scene lights baked into vertex colours"});
    }

    // A texture map's parameters with -g: mirrored and clamped, scaled and
    // moved, one of each chunk with a short body; one material list after a
    // chunk of the face list that the walk skips (a box map).
    {
        const auto mapped = [](const std::string& name, uint16_t flags, float scale, float offset) {
            Bytes tiling, u, v;
            scene::putU16(tiling, flags);
            scene::putF32(u, scale);
            scene::putF32(v, offset);
            const Chunk map = scene::textureMap({scene::mapFileName("wood.bmp"), Chunk(0xA351, tiling),
                                                 Chunk(0xA354, u), Chunk(0xA356, u), Chunk(0xA358, v),
                                                 Chunk(0xA35A, v)});
            return Chunk(scene::kMaterialEntry, {}, {scene::materialName(name), map});
        };
        const auto shortMap = Chunk(scene::kMaterialEntry, {},
                                    {scene::materialName("Short"),
                                     scene::textureMap({scene::mapFileName("wood.bmp"), Chunk(0xA351, Bytes{2}),
                                                        Chunk(0xA354, Bytes{0, 0}), Chunk(0xA35A, Bytes{})})});
        const auto bound = [](const std::string& name, const std::string& material, float x, std::vector<Chunk> before = {}) {
            before.push_back(faceMaterial(material, allFaces(12)));
            return meshObject(name, boxVertices(10, x), boxFaces(), boxMaps(), std::move(before));
        };
        out.push_back({"map_parameters",
                       {"-g:f3dex2"},
                       wrap({mapped("Mirror", 0x0002, 2.0f, 0.25f), mapped("Decal", 0x0011, 0.5f, -1.0f),
                             mapped("Ignore", 0x0100, 1.0f, 0.0f), shortMap, bound("A", "Mirror", 0),
                             bound("B", "Decal", 30), bound("C", "Ignore", 60), bound("D", "Short", 90, {Chunk(0x4190, Bytes(12, 0))})}),
                       "wood.bmp",
                       checkerBmp(8, 8)});
    }

    // One picture under several materials with -g: its name as written, a
    // path its author had whose last part lies beside the scene, upper
    // case, and under a translucent material; a colour between them, so
    // that the array is loaded again. Written once, loaded by each.
    {
        const auto named = [](const std::string& name, const std::string& fileName, uint8_t transparency) {
            std::vector<Chunk> subs{materialName(name)};
            if (transparency != 0) subs.push_back(Chunk(0xA050, {}, {Chunk(0x0030, Bytes{transparency, 0})}));
            subs.push_back(textureMap({mapFileName(fileName)}));
            return Chunk(scene::kMaterialEntry, {}, std::move(subs));
        };
        const auto bound = [](const std::string& name, const std::string& material, float x) {
            return meshObject(name, boxVertices(10, x), boxFaces(), boxMaps(), {faceMaterial(material, allFaces(12))});
        };
        out.push_back({"shared_picture",
                       {"-g:f3dex2", "-p:lv_"},
                       wrap({named("Bark", "bark.bmp", 0), named("Moss", "C:\\maps\\forest\\bark.bmp", 0),
                             material("Stone"), named("Knot", "BARK.BMP", 0), named("Resin", "bark.bmp", 40),
                             bound("A", "Bark", 0), bound("B", "Moss", 30), bound("C", "Stone", 60),
                             bound("D", "Knot", 90), bound("E", "Resin", 120)}),
                       "bark.bmp",
                       // Two colours of 5 bits each: CI4 keeps them exactly.
                       image::bmp(16, 8, [](int x, int y) {
                           return ((x + y) & 1) ? image::Rgb{255, 255, 255} : image::Rgb{33, 132, 198};
                       }),
                       0,
                       "Name:Knot\nFilename:BARK.BMP\nDim:16,8\nFormat:CI4\nSame picture as \"Bark\": loads Text_lv_Bark\n"});
    }

    // Chunks out of the usual order: mapping coordinates after the face
    // list, a face list without a vertex list, unknown chunks with known ids
    // inside them, and no keyframer chunk at the end.
    out.push_back({"chunk_order",
                   {"-r"},
                   wrap({object("Late",
                                {triMesh({vertexList(boxVertices(8)), faceList(boxFaces()), mapList(boxMaps()),
                                          localAxes()})}),
                         object("NoVerts", {triMesh({faceList({{0, 1, 2, 7}})})}),
                         Chunk(0x1234, {}, {vertexList({{1, 2, 3}}), Chunk(0x4000, Bytes{'x', 0})}),
                         Chunk(0x7777, Bytes{1, 2, 3, 4, 5}),
                         meshObject("Tail", boxVertices(3), boxFaces())},
                        false),
                   "",
                   {}});

    // Names: characters C cannot take, a name of 70 characters, duplicates,
    // a material defined after its use.
    out.push_back({"names",
                   {"-p:a b"},
                   wrap({meshObject("Box 01-a.b", boxVertices(4), boxFaces()),
                         meshObject(std::string(70, 'N'), boxVertices(4, 20), boxFaces()),
                         meshObject("Box 01-a.b", boxVertices(4, 40), boxFaces(), {},
                                    {faceMaterial("Later Mat", allFaces(3))}),
                         material("Later Mat"), material(std::string(40, 'M'), "long.bmp")}),
                   "long.bmp",
                   checkerBmp(2, 2),
                   0,
                   "\nWarning \"Box_01_a_b\" is a duplicate name, written as \"Box_01_a_b_2\"\n"});

    // Names whose identifiers meet a graphics header type (Vtx_tn) or
    // another object's (the list of "box" is the array of "box_dl").
    out.push_back({"generated_names",
                   {},
                   wrap({meshObject("tn", boxVertices(4), boxFaces()), meshObject("box", boxVertices(4, 20), boxFaces()),
                         meshObject("box_dl", boxVertices(4, 40), boxFaces()),
                         meshObject("t", boxVertices(4, 60), boxFaces())}),
                   "",
                   {},
                   0,
                   "\nWarning \"box_dl\" is a duplicate name, written as \"box_dl_2\"\n"});

    // Many small objects sharing materials.
    {
        std::vector<Chunk> e{material("A", "a.bmp"), material("B", "a.bmp")};
        for (int i = 0; i < 24; ++i) {
            e.push_back(meshObject("obj" + std::to_string(i), boxVertices(2, static_cast<float>(i * 5)),
                                   {{0, 1, 2, 7}, {0, 2, 3, 7}}, {},
                                   {faceMaterial(i % 3 == 0 ? "A" : (i % 3 == 1 ? "B" : "none"), {0, 1})}));
        }
        out.push_back({"many_objects", {"-s:0.5"}, wrap(std::move(e)), "a.bmp", checkerBmp(4, 4)});
    }

    // A mesh of several hundred vertices, so the vertex cache evicts.
    out.push_back({"grid", {"-c"}, wrap({gridObject("Terrain", 14, true)}), "", {}});

    // Values out of range: huge and non-finite positions and mapping
    // coordinates, face corners past the vertex list.
    {
        const float inf = INFINITY, nan = NAN;
        std::vector<V3> v{{40000, -40000, 1e30f}, {inf, -inf, nan}, {0.5f, -0.5f, 3}, {7, 8, 9}};
        std::vector<UV> uv{{16, -16}, {nan, inf}, {1e9f, -1e9f}, {0.25f, 0.75f}};
        out.push_back({"bad_values",
                       {"-s:100000"},
                       wrap({meshObject("Wild", v, {{0, 1, 2, 7}, {2, 3, 9, 7}, {3, 3, 3, 0}}, uv)}),
                       "",
                       {}});
    }

    // Face data no array can draw: faces with a corner past their object's
    // vertex list, and a face list without a vertex list, beside a box; both
    // are left out, with a warning.
    out.push_back({"odd_faces",
                   {},
                   wrap({meshObject("Shard", boxVertices(20), {{0, 1, 2, 7}, {1, 2, 9, 7}, {0, 2, 3, 7}, {4, 4, 4, 0}}),
                         object("Loose", {triMesh({faceList({{0, 1, 2, 7}})})}),
                         meshObject("Box", boxVertices(20, 60), boxFaces())}),
                   "",
                   {},
                   0,
                   "\nWarning \"Shard\" has 1 faces with corners past its 8 vertices; they are left out\n"});

    // Capacity limits: 1,025 mapping coordinates stop the walk.
    {
        std::vector<UV> uv(1025, UV{0.5f, 0.5f});
        out.push_back({"too_many_maps",
                       {},
                       wrap({object("Big", {triMesh({vertexList(boxVertices(1)), mapList(uv)})})}),
                       "",
                       {},
                       1,
                       "MAPcoords (Vtx):1025 (MAX:1024)\n"});
    }

    // Decoded textures (-t): PNG and TGA as the image builder writes them,
    // and, when ImageMagick is installed, a compressed PNG and a JPEG.
    {
        image::Picture picture{6, 5, {}};
        for (int i = 0; i < 30; ++i) {
            picture.pixels.push_back(
                {static_cast<uint8_t>(i * 8), static_cast<uint8_t>(255 - i * 8), 90, static_cast<uint8_t>(i * 9)});
        }
        auto textured = [](const std::string& file) {
            return wrap({material("Skin", file), meshObject("Box", boxVertices(3), boxFaces(), boxMaps(),
                                                            {faceMaterial("Skin", allFaces(12))})});
        };
        out.push_back({"png_texture", {"-t"}, textured("skin.png"), "skin.png",
                       image::png(picture, image::pngKind(image::PngKind::rgba)), 0, "Dim:6,5\n"});
        out.push_back({"tga_texture", {"-t", "-r"}, textured("skin.tga"), "skin.tga", image::tga(picture, true), 0,
                       "Dim:6,5\n"});
        const Bytes compressed = magickImage("plasma:fractal", "skin.png");
        if (!compressed.empty()) {
            out.push_back({"png_compressed_texture", {"-t"}, textured("skin.png"), "skin.png", compressed, 0,
                           "Dim:12,9\n"});
        }
        const Bytes jpeg = magickImage("gradient:red-blue", "skin.jpg");
        if (!jpeg.empty()) {
            out.push_back({"jpeg_texture", {"-t"}, textured("skin.jpg"), "skin.jpg", jpeg, 0, "Dim:12,9\n"});
        }
        // The row decoders: PNG as libpng writes it, of each colour type and
        // bit depth, with transparency chunks, interlaced; baseline and
        // progressive JPEG; then cut and damaged files, which stop the walk.
        using pngwriter::Key;
        const pngwriter::PngCase pngs[] = {
            {"png_grey1", PNG_COLOR_TYPE_GRAY, 1, Key::none, false, 13, 11},
            {"png_grey4_key", PNG_COLOR_TYPE_GRAY, 4, Key::colour, false, 13, 11},
            {"png_grey16", PNG_COLOR_TYPE_GRAY, 16, Key::none, false, 13, 11},
            {"png_grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, Key::none, false, 13, 11},
            {"png_grey_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, Key::none, false, 13, 11},
            {"png_rgb16_key", PNG_COLOR_TYPE_RGB, 16, Key::colour, false, 13, 11},
            {"png_rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, Key::none, false, 13, 11},
            {"png_palette2", PNG_COLOR_TYPE_PALETTE, 2, Key::none, false, 13, 11},
            {"png_palette8_trns", PNG_COLOR_TYPE_PALETTE, 8, Key::palette, false, 13, 11},
            {"png_interlaced_rgb8", PNG_COLOR_TYPE_RGB, 8, Key::none, true, 13, 11},
            {"png_interlaced_palette4_trns", PNG_COLOR_TYPE_PALETTE, 4, Key::palette, true, 13, 11},
        };
        for (const pngwriter::PngCase& k : pngs) {
            out.push_back({k.name, {"-t"}, textured("skin.png"), "skin.png", pngwriter::makePng(k), 0, "Dim:13,11\n"});
        }
        const Bytes good = pngwriter::makePng(pngs[9]);
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3));
        Bytes damaged = good;
        damaged[damaged.size() / 2] ^= 0x55;
        const std::string wrong = "\nError \"SKIN.PNG\" is wrong Ver.\n";
        out.push_back({"png_cut", {"-t"}, textured("skin.png"), "skin.png", cut, 1, wrong});
        out.push_back({"png_damaged", {"-t"}, textured("skin.png"), "skin.png", damaged, 1, wrong});
        const Bytes progressive = magickImage("plasma:fractal", "skin.jpg", {"-interlace", "JPEG"});
        if (!jpeg.empty() && !progressive.empty()) {
            out.push_back({"jpeg_progressive", {"-t"}, textured("skin.jpg"), "skin.jpg", progressive, 0, "Dim:12,9\n"});
            const std::string wrongJpeg = "\nError \"SKIN.JPG\" is wrong Ver.\n";
            Bytes jpegCut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
            Bytes jpegDamaged = progressive;
            for (std::size_t i = jpegDamaged.size() / 2; i < jpegDamaged.size() / 2 + 8; ++i) jpegDamaged[i] = 0xFF;
            out.push_back({"jpeg_cut", {"-t"}, textured("skin.jpg"), "skin.jpg", jpegCut, 1, wrongJpeg});
            out.push_back({"jpeg_damaged", {"-t"}, textured("skin.jpg"), "skin.jpg", jpegDamaged, 1, wrongJpeg});
        }
    }

    // Images the texture memory cannot take as they are, resampled through
    // the box filter: a 25 x 25 bitmap, a 3 x 200 CEL (sides enlarged and
    // limited), and with -t a 40 x 12 PNG (12 lies halfway and rounds up).
    {
        auto textured = [](const std::string& file) {
            return wrap({material("Skin", file), meshObject("Box", boxVertices(30), boxFaces(), boxMaps(),
                                                            {faceMaterial("Skin", allFaces(12))})});
        };
        out.push_back({"resampled_bmp", {}, textured("skin.bmp"), "skin.bmp", checkerBmp(25, 25), 0,
                       "Dim:25,25\n\nWarning \"SKIN.BMP\" is 25x25, written as 32x32 to fit the texture memory\n"});
        out.push_back({"resampled_cel", {}, textured("skin.cel"), "skin.cel", spreadCel(3, 200), 0,
                       "Dim:3,200\n\nWarning \"SKIN.CEL\" is 3x200, written as 4x256 to fit the texture memory\n"});
        image::Picture wide{40, 12, {}};
        for (int i = 0; i < 40 * 12; ++i) {
            wide.pixels.push_back({static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i / 3), static_cast<uint8_t>(255 - i),
                                   static_cast<uint8_t>(i % 7 == 0 ? 0 : 255)});
        }
        out.push_back({"resampled_png", {"-t"}, textured("skin.png"), "skin.png",
                       image::png(wide, image::pngKind(image::PngKind::rgba)), 0,
                       "Dim:40,12\n\nWarning \"SKIN.PNG\" is 40x12, written as 32x16 to fit the texture memory\n"});
    }

    // A negative scale on one axis mirrors the mesh: it is drawn c, b, a.
    out.push_back({"mirrored_scale",
                   {"-c", "-sx:-1"},
                   wrap({meshObject("Box", boxVertices(20, 100), boxFaces(), boxMaps())}),
                   "",
                   {}});

    // A model in metres: its vertices truncate to a few whole numbers.
    out.push_back({"collapsing_mesh",
                   {},
                   wrap({meshObject("Chair", boxVertices(0.5f), boxFaces(), boxMaps())}),
                   "",
                   {},
                   0,
                   "\nWarning \"Chair\" spans only 1.000000 units and loses its shape in whole-number vertices; "
                   "scale the scene with -s\n"});

    // The scene-wide capacities, each one past its limit: 257 objects, long
    // names beyond 8,192 bytes, 65 textured materials, 513 waypoint
    // positions, a face corner of 1,024.
    {
        std::vector<Chunk> e;
        for (int i = 0; i < 257; ++i) e.push_back(meshObject("o" + std::to_string(i), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 7}}));
        out.push_back({"too_many_objects", {}, wrap(std::move(e)), "", {}, 1, "\nScene has too many objects (MAX:256)\n"});
    }
    {
        std::vector<Chunk> e;
        for (int i = 0; i < 140; ++i) {
            e.push_back(meshObject(std::to_string(i) + std::string(60, 'n'), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 7}}));
        }
        out.push_back({"too_many_name_bytes", {}, wrap(std::move(e)), "", {}, 1,
                       "\nScene has too many object name bytes (MAX:8192)\n"});
    }
    {
        std::vector<Chunk> e;
        for (int i = 0; i < 65; ++i) {
            e.push_back(Chunk(kMaterialEntry, {},
                              {materialName("m" + std::to_string(i)), textureMap({mapFileName("t.bmp")})}));
        }
        e.push_back(meshObject("Box", boxVertices(1), boxFaces(), {}, {faceMaterial("m63", allFaces(12))}));
        out.push_back({"too_many_materials", {}, wrap(std::move(e)), "t.bmp", checkerBmp(1, 1), 1,
                       "\nScene has too many materials (MAX:64)\n"});
    }
    {
        std::vector<Chunk> e;
        for (int i = 0; i < 513; ++i) {
            e.push_back(object("#w", {triMesh({vertexList({{static_cast<float>(i), 0, 0}})})}));
        }
        out.push_back({"too_many_waypoints", {}, wrap(std::move(e)), "", {}, 1,
                       "\nScene has too many waypoints (MAX:512)\n"});
    }
    // Names that a generated identifier or a make rule must take care of:
    // materials whose texel array and aligner list meet, a texture whose
    // name holds a ':' (escaped in the make rule) or a ';' (refused there),
    // and a PNG texture, not read without -t, named as the picture.
    {
        auto textured = [](const std::vector<std::string>& materials, const std::string& file) {
            std::vector<Chunk> e;
            for (const std::string& m : materials) e.push_back(material(m, file));
            e.push_back(meshObject("Box", boxVertices(3), boxFaces(), boxMaps(), {faceMaterial(materials.back(), allFaces(12))}));
            return wrap(std::move(e));
        };
        out.push_back({"aligner_materials", {}, textured({"m", "m_C_dummy_aligner"}, "a.bmp"), "a.bmp", checkerBmp(4, 4), 0,
                       "\nWarning \"m_C_dummy_aligner\" is a duplicate name, written as \"m_C_dummy_aligner_2\"\n"});
        out.push_back({"colon_texture", {}, textured({"Wood"}, "a:b.bmp"), "a:b.bmp", checkerBmp(4, 4), 0, "Filename:a:b.bmp\n"});
        out.push_back({"semicolon_texture", {}, textured({"Wood"}, "a;b.bmp"), "a;b.bmp", checkerBmp(4, 4), 0,
                       "Filename:a;b.bmp\n"});
        image::Picture picture{2, 2, std::vector<image::Rgba>(4, image::Rgba{0, 200, 200, 255})};
        out.push_back({"texture_as_picture", {}, textured({"Skin"}, "out.png"), "out.png", image::png(picture), 0,
                       "Filename:out.png\n"});
    }
    out.push_back({"corner_past_limit",
                   {},
                   wrap({meshObject("Far", boxVertices(2), {{0, 1, 2, 7}, {0, 1024, 2, 7}})}),
                   "",
                   {},
                   1,
                   "\nObject \"Far\" uses vertex 1024 (MAX:1024)\n"});

    // Larger than the input's 64 KiB buffer, scene and texture both: a
    // thumbnail-like chunk the walk skips, then a textured grid.
    {
        std::vector<uint8_t> filler(70000);
        for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<uint8_t>(i * 131 + (i >> 8));
        Chunk grid = gridObject("Field", 12, true);
        grid.children[0].children[3].children.push_back(faceMaterial("Grass", allFaces(288)));
        out.push_back({"large",
                       {"-r"},
                       wrap({Chunk(0x0100, std::move(filler)), material("Grass", "grass.bmp"), grid}),
                       "grass.bmp",
                       image::bmp(230, 100, [](int x, int y) {
                           return image::Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2),
                                             static_cast<uint8_t>(x ^ y)};
                       })});
    }
    // With -g: objects past the default tables' 1,024 vertices and faces (a
    // grid of 1,681 vertices and 3,200 faces, mapped, with a face material
    // list) beside a face list without vertices, which is left out.
    {
        Chunk grid = gridObject("Hills", 40, true);
        grid.children[0].children[3].children.push_back(faceMaterial("Grass", allFaces(3200)));
        out.push_back({"batched_large",
                       {"-g:f3dex2"},
                       wrap({material("Grass"), grid, object("Loose", {triMesh({faceList({{0, 1, 2, 7}})})})}),
                       "",
                       {},
                       0,
                       "\nGFX: "});
    }
    // -k: a dummy turning over 10 frames with a spline key and ease, carrying
    // a box saved turned and moved (its local axes) about a pivot and an
    // instance of it with a hide track; a waypoint placed by its node; a
    // camera whose position carries a child; a mesh no node names.
    {
        Chunk axes(kLocalAxes, {});
        for (const float f : {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 40.0f, 0.0f, 0.0f}) putF32(axes.payload, f);
        using scene::Key;
        const auto tcb = [](float t, float c, float b) {
            return std::vector<std::pair<uint16_t, float>>{{0x01, t}, {0x02, c}, {0x04, b}, {0x10, 0.5f}};
        };
        out.push_back(
            {"keyframer",
             {"-g:f3dex2", "-k", "-r", "-s:2"},
             scene::mainChunk(
                       {Chunk(0x0002, Bytes{3, 0, 0, 0}),
                        scene::editor({object("Crate", {triMesh({vertexList({{30, -10, -10}, {50, -10, -10}, {50, 10, -10},
                                                                             {30, 10, -10}, {30, -10, 10}, {50, -10, 10},
                                                                             {50, 10, 10}, {30, 10, 10}}),
                                                                 axes, faceList(boxFaces())})}),
                                       meshObject("Still", boxVertices(10, 60), boxFaces()),
                                       object("#lamp1", {triMesh({vertexList({{0, 0, 0}}), faceList({})})})}),
                        keyframerOf({keyframerHeader(10), segment(0, 10), currentFrame(0),
                                     node(0, "$$$DUMMY", 0xFFFF,
                                          {instanceName("rig"),
                                           positionTrack({Key{0, {0, 0, 0}}, Key{5, {20, 0, 0}, tcb(0.2f, -0.3f, 0.4f)},
                                                          Key{10, {20, 20, 0}}}),
                                           rotationTrack({Key{0, {0, 0, 0, 1}}, Key{10, {1.5f, 0, 0, 1}, tcb(0, 0, 0)}})}),
                                     node(1, "Crate", 0, {pivot(0, 0, 0), positionTrack({Key{0, {0, 0, 0}}})}),
                                     node(2, "Crate", 0, {instanceName("Crate2"), positionTrack({Key{0, {0, 0, 30}}}),
                                                          hideTrack({3})}),
                                     node(3, "#lamp1", 1, {positionTrack({Key{0, {5, 5, 5}}})}),
                                     node(4, "Cam", 0xFFFF, {positionTrack({Key{0, {0, -50, 0}}, Key{10, {0, -60, 0}}})}, 0xB003),
                                     node(5, "Crate", 4, {instanceName("Crate3")})})})
                       .bytes(),
             "",
             {},
             0,
             "KEYS: 3 nodes, 11 frames, 2304 bytes of matrices"});
    }
    return out;
}

}  // namespace fixtures
