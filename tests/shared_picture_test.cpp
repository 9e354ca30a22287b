// With -g a picture that several materials name is written once: the same
// file (whatever names reach it) decoded to the same texels. The others
// load that array; without -g every material keeps an array of its own.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "generated_c.h"
#include "image_builder.h"
#include "scene_builder.h"
#include "scene_run.h"
#include "test_util.h"
#include "texture/shared_picture.h"

namespace {

using scene::Bytes;
using scene::Chunk;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

vorla::WrittenTexture texture(vorla::TextureFormat format, uint32_t width, uint32_t height,
                              std::vector<uint32_t> elements, std::vector<uint16_t> palette = {},
                              vorla::TextureAlpha alpha = vorla::TextureAlpha::opaque) {
    vorla::WrittenTexture t;
    t.size = vorla::TextureSize{width, height};
    t.format = format;
    t.packed = true;
    t.elements = std::move(elements);
    t.palette = std::move(palette);
    t.alpha = alpha;
    return t;
}

TEST(SharedPicture, TheSameFileDecodedToTheSameTexture) {
    using vorla::TextureAlpha;
    using vorla::TextureFormat;
    const vorla::FileIdentity bark{7, 100}, other{7, 101};
    const vorla::WrittenTexture ci4 = texture(TextureFormat::ci4, 16, 4, std::vector<uint32_t>(32, 0x12), {1, 2});
    const std::vector<vorla::WrittenPicture> written{{other, 0, ci4}, {bark, 2, ci4}, {bark, 5, ci4}};
    const struct {
        const char* label;
        vorla::FileIdentity file;
        vorla::WrittenTexture texture;
        int material;  // the record found, -1 for none
    } cases[] = {
        // The first record written from that file, not one of another file.
        {"same file, same texture", bark, ci4, 2},
        {"another file of the same texture", vorla::FileIdentity{8, 100}, ci4, -1},
        {"another format", bark, texture(TextureFormat::i4, 16, 4, std::vector<uint32_t>(32, 0x12)), -1},
        {"another size", bark, texture(TextureFormat::ci4, 4, 16, std::vector<uint32_t>(32, 0x12), {1, 2}), -1},
        {"another palette", bark, texture(TextureFormat::ci4, 16, 4, std::vector<uint32_t>(32, 0x12), {1, 3}), -1},
        {"another texel", bark, [] {
             std::vector<uint32_t> e(32, 0x12);
             e[31] = 0x13;
             return texture(TextureFormat::ci4, 16, 4, e, {1, 2});
         }(), -1},
        {"other alpha", bark,
         texture(TextureFormat::ci4, 16, 4, std::vector<uint32_t>(32, 0x12), {1, 2}, TextureAlpha::cutOut), -1},
    };
    for (const auto& c : cases) {
        const vorla::WrittenPicture* found = vorla::findWrittenPicture(written, c.file, c.texture);
        EXPECT_EQ(found == nullptr ? -1 : int{found->material}, c.material) << c.label;
    }
    // The default form's 16-bit texels count too.
    vorla::WrittenTexture plain, changed;
    plain.size = changed.size = vorla::TextureSize{4, 4};
    plain.texels.assign(16, 0x1234);
    changed.texels = plain.texels;
    EXPECT_TRUE(vorla::sameWrittenTexture(plain, changed));
    changed.texels[3] = 0x1235;
    EXPECT_FALSE(vorla::sameWrittenTexture(plain, changed));
}

// A material entry naming `fileName`.
Chunk textured(const std::string& name, const std::string& fileName) {
    return Chunk(scene::kMaterialEntry, {},
                 {scene::materialName(name), scene::textureMap({scene::mapFileName(fileName)})});
}

// A one-face object bound to `material`.
Chunk triangle(const std::string& name, const std::string& material, float x) {
    return scene::meshObject(name, {{x, 0, 0}, {x + 20, 0, 0}, {x, 20, 0}}, {{0, 1, 2}}, {{0, 0}, {1, 0}, {0, 1}},
                             {scene::faceMaterial(material, {0})});
}

// Bark names bark.bmp; Moss a path its author had, whose last part is the
// same file beside the scene; Leaf a link to it; Copy a file of the same
// bytes; Stone is a colour. A 5 x 3 picture, written 4 x 4 with a warning.
struct BarkScene {
    testutil::TempDir dir;
    BarkScene() {
        const Bytes picture = image::bmp(5, 3, [](int x, int y) {
            return image::Rgb{static_cast<uint8_t>(50 * x), static_cast<uint8_t>(80 * y), 200};
        });
        EXPECT_TRUE(scene::writeFile(dir.file("bark.bmp"), picture));
        EXPECT_TRUE(scene::writeFile(dir.file("copy.bmp"), picture));
        EXPECT_EQ(::symlink("bark.bmp", dir.file("leaf.bmp").c_str()), 0);
    }
    Bytes scene() const {
        const Chunk stone(scene::kMaterialEntry, {}, {scene::materialName("Stone"), scene::colour(0xA020, 90, 90, 90)});
        return scene::mainChunk(
                   {scene::editor({textured("Bark", "bark.bmp"), textured("Moss", "C:\\maps\\forest\\BARK.BMP"),
                                   stone, textured("Leaf", "leaf.bmp"), textured("Copy", "copy.bmp"),
                                   triangle("A", "Bark", 0), triangle("B", "Moss", 30), triangle("C", "Stone", 60),
                                   triangle("D", "Leaf", 90), triangle("E", "Copy", 120)}),
                    scene::keyframer()})
            .bytes();
    }
};

TEST(SharedPicture, MaterialsOfOnePictureLoadOneArray) {
    BarkScene s;
    const testutil::TempDir& dir = s.dir;
    const testutil::Converted run = testutil::convertScene(
        dir, s.scene(), {"-g:f3dex2", "-f:rgba16", "-p:lv_", "-d:" + dir.file("out.h"), "-M:" + dir.file("out.d")});
    ASSERT_EQ(run.status, 0) << run.console;

    // One array for the three names of bark.bmp, one for its copy.
    const generated::File file = generated::parse(run.output);
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    EXPECT_EQ(file.texelArrayOrder, (std::vector<std::string>{"Text_lv_Bark", "Text_lv_Copy"}));
    EXPECT_EQ(occurrences(run.output, "Text_lv_Moss"), 0u);
    EXPECT_EQ(occurrences(run.output, "Text_lv_Leaf"), 0u);

    // Each later material says which array it loads; the resize warning
    // comes once per array written.
    EXPECT_NE(run.console.find("Name:Moss\nFilename:C:\\maps\\forest\\BARK.BMP\nDim:5,3\nFormat:RGBA16\n"
                               "Same picture as \"Bark\": loads Text_lv_Bark\n"),
              std::string::npos)
        << run.console;
    EXPECT_NE(run.console.find("Filename:leaf.bmp\nDim:5,3\nFormat:RGBA16\nSame picture as \"Bark\": loads Text_lv_Bark\n"),
              std::string::npos)
        << run.console;
    EXPECT_EQ(occurrences(run.console, "Same picture as"), 2u);
    EXPECT_EQ(occurrences(run.console, "is 5x3, written as 4x4 to fit the texture memory"), 2u) << run.console;

    // The header declares the arrays written; the make rule names each file
    // once, under the name it was first opened by.
    const std::string header = testutil::readFile(dir.file("out.h"));
    EXPECT_EQ(occurrences(header, "extern unsigned short Text_lv_Bark[];\n"), 1u) << header;
    EXPECT_EQ(occurrences(header, "Text_lv_"), 2u) << header;
    const std::string rule = testutil::readFile(dir.file("out.d"));
    EXPECT_EQ(occurrences(rule, "bark.bmp"), 2u) << rule;  // as a prerequisite and as its own rule
    EXPECT_EQ(occurrences(rule, "leaf.bmp"), 0u) << rule;
    EXPECT_EQ(occurrences(rule, "copy.bmp"), 2u) << rule;

    // Compiled with its header, and replayed: B finds Bark's texels still
    // loaded, D loads them again after the colour of C.
    std::string diagnostics;
    EXPECT_EQ(generated::compile(run.path, diagnostics, dir.file("out.h")), 0) << diagnostics;
    const generated::SceneReplay replay = generated::replaySceneList(file, "Wtx_lv_out_dl", 32);
    ASSERT_TRUE(replay.errors.empty()) << replay.errors.front();
    const std::vector<std::pair<std::string, std::string>> expected{{"Vtx_lv_A_dl", "Text_lv_Bark"},
                                                                    {"Vtx_lv_B_dl", "Text_lv_Bark"},
                                                                    {"Vtx_lv_C_dl", ""},
                                                                    {"Vtx_lv_D_dl", "Text_lv_Bark"},
                                                                    {"Vtx_lv_E_dl", "Text_lv_Copy"}};
    ASSERT_EQ(replay.draws.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(replay.draws[i].list, expected[i].first);
        EXPECT_EQ(replay.draws[i].texture, expected[i].second) << expected[i].first;
        EXPECT_EQ(replay.draws[i].triangles.size(), 1u) << expected[i].first;
    }
    EXPECT_EQ(replay.textureLoads, 3u);

    // -q keeps the warnings, once per array, and leaves the trace out.
    const testutil::Converted quiet = testutil::convertScene(dir, s.scene(), {"-q", "-g:f3dex2", "-f:rgba16", "-p:lv_"});
    ASSERT_EQ(quiet.status, 0) << quiet.console;
    EXPECT_EQ(quiet.output, run.output);
    EXPECT_EQ(occurrences(quiet.console, "Same picture as"), 0u);
    EXPECT_EQ(occurrences(quiet.console, "written as 4x4"), 2u) << quiet.console;
}

// A colour-indexed picture: the palette is written once too, and a later
// material loads both.
TEST(SharedPicture, PaletteWrittenOnceAndLoadedByEach) {
    BarkScene s;
    const testutil::Converted run = testutil::convertScene(s.dir, s.scene(), {"-g:f3dex", "-f:ci4"});
    ASSERT_EQ(run.status, 0) << run.console;
    EXPECT_EQ(occurrences(run.output, "Tlut_Bark[] VORLA_ALIGN8"), 1u);
    EXPECT_EQ(occurrences(run.output, "Tlut_Copy[] VORLA_ALIGN8"), 1u);
    EXPECT_EQ(occurrences(run.output, "Tlut_Moss"), 0u);
    EXPECT_EQ(occurrences(run.output, "Tlut_Leaf"), 0u);
    // A, then D after the colour of C, then E.
    EXPECT_EQ(occurrences(run.output, "gsDPLoadTLUT_pal16(0, Tlut_Bark),\ngsDPLoadTextureBlock_4b(Text_Bark,"), 2u)
        << run.output;
    EXPECT_EQ(occurrences(run.output, "gsDPLoadTLUT_pal16(0, Tlut_Copy),\ngsDPLoadTextureBlock_4b(Text_Copy,"), 1u);
    EXPECT_EQ(occurrences(run.output, "gsDPLoadTextureBlock_4b("), 3u);
    std::string diagnostics;
    EXPECT_EQ(generated::compile(run.path, diagnostics), 0) << diagnostics;
}

TEST(SharedPicture, OtherTexelsOrTheDefaultFormKeepAnArrayEach) {
    {
        // Without -g every material writes its array, as it always has, and
        // the make rule names every file opened.
        BarkScene s;
        const testutil::Converted run = testutil::convertScene(s.dir, s.scene(), {"-M:" + s.dir.file("out.d")});
        ASSERT_EQ(run.status, 0) << run.console;
        const generated::File file = generated::parse(run.output);
        EXPECT_EQ(file.texelArrayOrder,
                  (std::vector<std::string>{"Text_Bark", "Text_Moss", "Text_Leaf", "Text_Copy"}));
        EXPECT_EQ(occurrences(run.console, "Same picture as"), 0u);
        EXPECT_EQ(occurrences(testutil::readFile(s.dir.file("out.d")), "leaf.bmp"), 2u);
    }
    {
        // The same file under a name of another kind: decoded as a PNG by
        // one material, not read as a BMP by the other (written blank with
        // -b). Two textures, two arrays.
        testutil::TempDir dir;
        image::Picture p{4, 4, std::vector<image::Rgba>(16, image::Rgba{200, 30, 30})};
        ASSERT_TRUE(scene::writeFile(dir.file("skin.png"), image::png(p)));
        ASSERT_EQ(::link(dir.file("skin.png").c_str(), dir.file("skin.bmp").c_str()), 0);
        const Bytes bytes =
            scene::mainChunk({scene::editor({textured("Png", "skin.png"), textured("Bmp", "skin.bmp"),
                                             triangle("A", "Png", 0), triangle("B", "Bmp", 30)}),
                              scene::keyframer()})
                .bytes();
        const testutil::Converted run = testutil::convertScene(dir, bytes, {"-g:f3dex2", "-t", "-b"});
        ASSERT_EQ(run.status, 0) << run.console;
        EXPECT_NE(run.console.find("Warning \"SKIN.BMP\" can't be read; it is written blank"), std::string::npos)
            << run.console;
        EXPECT_EQ(occurrences(run.console, "Same picture as"), 0u);
        EXPECT_EQ(occurrences(run.output, "Text_Png[] VORLA_ALIGN8"), 1u);
        EXPECT_EQ(occurrences(run.output, "Text_Bmp[] VORLA_ALIGN8"), 1u);
        EXPECT_EQ(occurrences(run.output, "gsDPLoadTextureBlock(Text_Bmp, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n\t\t32,32,"), 1u);
    }
}

}  // namespace
