// Textures in whole scenes as the console loads them: the size each image is
// written at and the load that declares it, the readers that file names and
// bitmap kinds select, and the 8-byte alignment of every array the RSP
// fetches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated_c.h"
#include "image_builder.h"
#include "scene_builder.h"
#include "test_util.h"

namespace {

using image::Rgb;
using scene::Bytes;
using scene::Chunk;

// A box per texture, each bound to its own material.
Bytes texturedScene(const std::vector<std::string>& fileNames) {
    // The materials go in ahead of the objects, and Mi pairs with Boxi by index. The index comes
    // from the position in fileNames, so the first texture is always material M0, which the tests
    // look up as Text_M0.
    std::vector<Chunk> chunks;
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        chunks.push_back(scene::material("M" + std::to_string(i), fileNames[i]));
    }
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        // Each box is really one triangle with a texture coordinate per vertex; the list {0} binds
        // that single face to its material.
        chunks.push_back(scene::meshObject("Box" + std::to_string(i), {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}},
                                           {{0, 1, 2, 7}}, {{0, 0}, {1, 0}, {0, 1}},
                                           {scene::faceMaterial("M" + std::to_string(i), {0})}));
    }
    return scene::mainChunk({scene::editor(chunks), scene::keyframer()}).bytes();
}

struct Converted {
    // Stays -1 unless a run fills it in, so a default Converted does not read as a success.
    int status = -1;
    std::string console, file;
};

// Images must already be in dir when this is called. The scene and out.c have fixed names, so a
// second call in the same directory replaces both; the text of an earlier run survives only in its
// returned Converted. The write is checked with EXPECT because gtest's ASSERT macros need a
// function returning void.
Converted convert(const testutil::TempDir& dir, const std::vector<std::string>& names, bool decoded = false) {
    EXPECT_TRUE(scene::writeFile(dir.file("scene.3ds"), texturedScene(names)));
    std::vector<std::string> args{dir.file("scene.3ds"), dir.file("out.c")};
    if (decoded) args.push_back("-t");
    const testutil::RunResult run = testutil::runInProcess(args);
    // out.c is read whatever the status was, so callers check status before they parse the file
    // text.
    return {run.status, run.console, testutil::readFile(dir.file("out.c"))};
}

TEST(TextureFit, WrittenSizeLoadAndWarning) {
    // The shifts count from 32 texels, which takes none. A smaller side shifts right: 8 is 32 / 4,
    // so 2, and 4 is 32 / 8, so 3. A larger side shifts left, coded as 16 minus the count: 64
    // gives 15 and 256 gives 13. At 16 bits a texel, 64x32 and 256x8 fill 4,096 bytes exactly and
    // keep their size.
    const struct {
        int w, h;       // the image
        int writtenW, writtenH;
        const char* shifts;  // the load's shift texts, as worked by hand
    } cases[] = {
        {32, 32, 32, 32, "G_TX_NOLOD, G_TX_NOLOD"}, {64, 32, 64, 32, "15, G_TX_NOLOD"},
        {4, 4, 4, 4, "3, 3"},                        {256, 8, 256, 8, "13, 2"},
        {25, 25, 32, 32, "G_TX_NOLOD, G_TX_NOLOD"}, {400, 300, 32, 32, "G_TX_NOLOD, G_TX_NOLOD"},
        {1, 1, 4, 4, "3, 3"},                        {1024, 1024, 32, 32, "G_TX_NOLOD, G_TX_NOLOD"},
        {3, 200, 4, 256, "3, 13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A new directory for each size, so that no out.c of the previous case can satisfy the
        // checks.
        testutil::TempDir dir;
        // One colour, so that every texel is known whatever the resampling.
        ASSERT_TRUE(scene::writeFile(dir.file("WALL.BMP"), image::bmp(c.w, c.h, [](int, int) { return Rgb{255, 0, 0}; })));
        // The scene says wall.bmp while the disk holds WALL.BMP, so the lookup has to bridge the
        // case; the console text expected below uses the upper-case form.
        const Converted r = convert(dir, {"wall.bmp"});
        ASSERT_EQ(r.status, 0) << r.console;
        const std::string dim = "Dim:" + std::to_string(c.w) + "," + std::to_string(c.h) + "\n";
        const std::string warning = "\nWarning \"WALL.BMP\" is " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                                    ", written as " + std::to_string(c.writtenW) + "x" + std::to_string(c.writtenH) +
                                    " to fit the texture memory\n";
        // A change on one side is enough: 3x200 becomes 4x256 and warns, 256x8 stays and must not.
        const bool resized = c.w != c.writtenW || c.h != c.writtenH;
        // Dim and what follows it are searched as one string, which proves they are adjacent:
        // either the warning comes directly after the size or the object listing does.
        EXPECT_NE(r.console.find(dim + (resized ? warning : "Object:")), std::string::npos) << r.console;
        EXPECT_EQ(r.console.find("written as") != std::string::npos, resized);

        const generated::File file = generated::parse(r.file);
        ASSERT_EQ(file.texels.count("Text_M0"), 1u);
        // 0xf801 is red 31 << 11 with the alpha bit set. The count is that of the written size, so
        // 25x25 must yield 1,024 texels.
        EXPECT_EQ(file.texels.at("Text_M0"), std::vector<unsigned>(c.writtenW * c.writtenH, 0xf801u));
        const std::string load = "gsDPLoadTextureBlock(Text_M0, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n\t\t" +
                                 std::to_string(c.writtenW) + "," + std::to_string(c.writtenH) +
                                 ", 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n";
        const std::size_t at = r.file.find(load);
        ASSERT_NE(at, std::string::npos);
        // The masks are base-2 logarithms of the written sides. The closing 8 stands for 256
        // alone, so a table row with a side not listed here needs its own branch.
        const int kw = c.writtenW == 4 ? 2 : c.writtenW == 32 ? 5 : c.writtenW == 64 ? 6 : 8;
        const int kh = c.writtenH == 4 ? 2 : c.writtenH == 8 ? 3 : c.writtenH == 32 ? 5 : 8;
        // Compares the whole line after the load's sizes, newline included, so nothing extra can
        // hide in it. For 64x32 it is "6,5, 15, G_TX_NOLOD),".
        EXPECT_EQ(r.file.substr(at + load.size(), r.file.find('\n', at + load.size()) - at - load.size() + 1),
                  "\t\t" + std::to_string(kw) + "," + std::to_string(kh) + ", " + c.shifts + "),\n");
        EXPECT_TRUE(generated::replaySceneList(file, "Wtx_out_dl").errors.empty());
    }
}

// With -g the console prints sizes and counts above 32,767 as the unsigned
// numbers they are: a picture 40,000 texels wide and a material applied to
// 40,000 faces; the default form keeps its signed 16-bit numbers.
TEST(TextureFit, SizesAndCountsAboveThirtyTwoThousandWithG) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("WIDE.BMP"), image::bmp(40000, 2, [](int, int) { return Rgb{0, 0, 255}; })));
    const Converted plain = convert(dir, {"wide.bmp"});
    ASSERT_EQ(plain.status, 0) << plain.console;
    // 40,000 - 65,536 = -25,536, the width as a signed 16-bit number.
    EXPECT_NE(plain.console.find("Dim:-25536,2\n\nWarning \"WIDE.BMP\" is -25536x2, written as "), std::string::npos)
        << plain.console;

    // The same triangle 40,000 times over: only the count matters here, and three vertices suffice
    // for it.
    const std::vector<scene::Tri> faces(40000, scene::Tri{0, 1, 2, 7});
    std::vector<uint16_t> all(faces.size());
    // Every face is listed once; the largest index, 39,999, still fits 16 unsigned bits.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
    const Bytes scene = scene::mainChunk(
        {scene::editor({scene::material("M0", "wide.bmp"),
                        scene::meshObject("Box0", {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}}, faces, {{0, 0}, {1, 0}, {0, 1}},
                                          {scene::faceMaterial("M0", all)})}),
         scene::keyframer()})
                            .bytes();
    ASSERT_TRUE(scene::writeFile(dir.file("wide.3ds"), scene));
    const testutil::RunResult g = testutil::runInProcess({"-g:f3dex2", dir.file("wide.3ds"), dir.file("out.c")});
    // The console text can be very long with this many faces, so a failure shows only its first
    // 2,000 characters.
    ASSERT_EQ(g.status, 0) << g.console.substr(0, 2000);
    EXPECT_NE(g.console.find("Dim:40000,2\n"), std::string::npos);
    EXPECT_NE(g.console.find("\nWarning \"WIDE.BMP\" is 40000x2, written as "), std::string::npos);
    EXPECT_NE(g.console.find("Applying \"M0\" to:\n40000 Faces"), std::string::npos);
    // The signed form must be gone from the whole output, not just from the two lines matched
    // above.
    EXPECT_EQ(g.console.find("-25536"), std::string::npos);
}

TEST(TextureFit, FileNamesSelectTheirReader) {
    const Rgb red{255, 0, 0};
    auto redPixel = [red](int, int) { return red; };
    // Every pixel takes palette entry 1. The components go up to 63, so 63 is full red.
    const Bytes celRed = image::cel(4, 4, [](int i) { return i == 1 ? Rgb{63, 0, 0} : Rgb{0, 0, 0}; },
                                    [](int, int) -> uint8_t { return 1; });
    const image::Picture redPicture{4, 4, std::vector<image::Rgba>(16, image::Rgba{255, 0, 0})};
    // The lowest bit of the texel tells the readers apart: the same red comes out as 0xf801 from a
    // bitmap or decoded picture and as 0xf800 from a CEL. The .jpg row holds PNG bytes, so it
    // passes only if the contents, not the name, pick the decoder. "a.b.cel" has a second dot
    // before its extension.
    const struct {
        const char* named;   // in the scene
        const char* stored;  // on disk, beside the scene
        Bytes bytes;
        unsigned texel;
    } cases[] = {
        {"long_wooden_planks.bmp", "long_wooden_planks.bmp", image::bmp(4, 4, redPixel), 0xf801},
        {"a.b.cel", "A.B.CEL", celRed, 0xf800},
        // The lookup reads '\' as '/'.
        {".\\SpiderTex.jpg", "SpiderTex.jpg", image::png(redPicture), 0xf801},
        {"wall.cels", "WALL.CELS", celRed, 0xf800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        testutil::TempDir dir;
        ASSERT_TRUE(scene::writeFile(dir.file(c.stored), c.bytes));
        const Converted r = convert(dir, {c.named}, true);
        EXPECT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(r.console.find("not a CEL or BMP"), std::string::npos) << r.console;
        const generated::File file = generated::parse(r.file);
        ASSERT_EQ(file.texels.count("Text_M0"), 1u);
        // 4x4 is written at its own size, hence 16 texels.
        EXPECT_EQ(file.texels.at("Text_M0"), std::vector<unsigned>(16, c.texel));
    }
}

// A paletted bitmap, which the BMP reader does not convert: the decoder of
// -t takes it, and without -t it stays a file of the wrong version.
TEST(TextureFit, EightBitBitmapDecodedWithT) {
    testutil::TempDir dir;
    // Index 7 is blue and the others white, with 7 used only in the left column, so a mistaken
    // palette lookup or swapped axes would show.
    ASSERT_TRUE(scene::writeFile(dir.file("WALL.BMP"),
                                 image::bmp8(4, 4, [](int i) { return i == 7 ? Rgb{0, 0, 255} : Rgb{255, 255, 255}; },
                                             [](int x, int) -> uint8_t { return x == 0 ? 7 : 0; })));
    const Converted decoded = convert(dir, {"wall.bmp"}, true);
    EXPECT_EQ(decoded.status, 0) << decoded.console;
    const generated::File file = generated::parse(decoded.file);
    ASSERT_EQ(file.texels.count("Text_M0"), 1u);
    std::vector<unsigned> rows;
    // Blue is 31 << 1 | 1 = 0x3f, white 0xffff. All four rows are alike, so this does not depend
    // on the row order.
    for (int i = 0; i < 4; ++i) rows.insert(rows.end(), {0x3f, 0xffff, 0xffff, 0xffff});
    EXPECT_EQ(file.texels.at("Text_M0"), rows);

    const Converted plain = convert(dir, {"wall.bmp"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.console.find("\nError \"WALL.BMP\" is wrong Ver.\n"), std::string::npos) << plain.console;
}

// Every vertex and texel array is declared 8-byte aligned, as the compiler
// sees it: a file that includes the generated one checks each array's
// alignment at compile time.
TEST(TextureFit, EveryArrayAlignedForTheRsp) {
    testutil::TempDir dir;
    // Both pictures need resizing, 25x25 to 32x32 and 3x200 to 4x256, and they cover a BMP and a
    // CEL. The largest values, 10 x 24 = 240 here and 2 + 199 = 201 in the CEL, fit a byte.
    ASSERT_TRUE(scene::writeFile(dir.file("WOOD.BMP"), image::bmp(25, 25, [](int x, int y) {
        return Rgb{static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 9};
    })));
    ASSERT_TRUE(scene::writeFile(dir.file("TALL.CEL"), image::cel(3, 200, [](int i) { return Rgb{static_cast<uint8_t>(i % 64), 5, 7}; },
                                                                 [](int x, int y) -> uint8_t { return static_cast<uint8_t>(x + y); })));
    const Converted r = convert(dir, {"wood.bmp", "tall.cel"});
    ASSERT_EQ(r.status, 0) << r.console;
    const generated::File file = generated::parse(r.file);
    std::vector<std::string> arrays = file.texelArrayOrder;
    arrays.insert(arrays.end(), file.vertexArrayOrder.begin(), file.vertexArrayOrder.end());
    // Two texel arrays and two vertex arrays. Without this count, an empty list would produce no
    // checks and the test would pass on nothing.
    ASSERT_EQ(arrays.size(), 4u);
    std::string checks = "#include \"" + dir.file("out.c") + "\"\n";
    for (const std::string& a : arrays) {
        // An array of size -1 does not compile, so an alignment below 8 stops the build. The
        // array's name in the typedef keeps the names distinct and shows in the diagnostics which
        // one failed.
        checks += "typedef char aligned_" + a + "[__alignof__(" + a + ") >= 8 ? 1 : -1];\n";
    }
    testutil::writeText(dir.file("checks.c"), checks);
    std::string diagnostics;
    EXPECT_EQ(generated::compile(dir.file("checks.c"), diagnostics), 0) << diagnostics;
}

}  // namespace
