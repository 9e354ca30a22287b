// Mapping file names and the image readers: which reader a name selects,
// what each reader writes for CEL and BMP fixtures, and how they fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_builder.h"
#include "handler_harness.h"
#include "test_util.h"
#include "text_compare.h"
#include "texture/readers.h"
#include "texture/texel_text.h"

namespace {

using image::Rgb;
using scene::Chunk;
using harness::Harness;
using testutil::TempDir;

const std::string kOpening =
    "static Gfx Text_M_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\nunsigned short Text_M[] VORLA_ALIGN8 = {\n";

// A harness whose scene lies in a private directory, where the images go.
struct TextureRun {
    TempDir dir;
    std::string scenePath = dir.file("scene.3ds");
    Harness h;
    TextureRun() { h.st().options.sourcePath = scenePath.c_str(); }
    void image(const std::string& name, const scene::Bytes& bytes) { ASSERT_TRUE(scene::writeFile(dir.file(name), bytes)); }
    void convert(const std::string& fileName) { h.walk({scene::material("M", fileName)}); }
    // The texel array body: the output behind the opening lines, up to the
    // scene list that the clean end of the walk writes.
    std::string body() {
        std::string out = h.output();
        EXPECT_EQ(out.substr(0, kOpening.size()), kOpening);
        out = out.size() >= kOpening.size() ? out.substr(kOpening.size()) : out;
        return out.substr(0, out.find("Gfx Wtx_"));
    }
};

Rgb knownPalette(int i) {
    switch (i) {
    case 1: return {63, 63, 63};  // 0xfffe
    case 2: return {63, 0, 0};    // 0xf800
    case 3: return {0, 63, 0};    // 0x7c0
    case 4: return {0, 0, 63};    // 0x3e
    case 5: return {2, 2, 2};     // 0x842
    default: return {0, 0, 0};
    }
}

// n texels of the same text.
std::string uniformBody(const std::string& texel, int n) {
    std::string body;
    for (int i = 0; i < n; ++i) body += (i % 10 == 0 && i ? "\n" : "") + texel + (i + 1 < n ? "," : "");
    return body + "};\n\n";
}

// Follows the warning for a picture that -t would read.
#define HINT "\nHint: -t converts PNG, TGA and JPEG textures\n"

TEST(MappingFilename, TheExtensionSelectsTheReader) {
    const struct {
        const char* name;
        const char* trace;  // the lines between "Filename:" and "Dim:"
        bool error;
    } cases[] = {
        {"brick.cel", "<CEL Fmt>\n\nError \"BRICK.CEL\" can't be located\n", true},
        {"wall.cels", "<CEL Fmt>\n\nError \"WALL.CELS\" can't be located\n", true},
        {"Wall.Bmp", "\nError \"WALL.BMP\" can't be located\n", true},
        {"wall.tga", "\nWarning \"WALL.TGA\" is not a CEL or BMP image\n" HINT, false},
        // The extension after the last '.' of the file-name part counts.
        {"a.b.cel", "<CEL Fmt>\n\nError \"A.B.CEL\" can't be located\n", true},
        {".\\SpiderTex.jpg", "\nWarning \".\\SPIDERTEX.JPG\" is not a CEL or BMP image\n" HINT, false},
        {"noextension", "\nWarning \"NOEXTENSION\" is not a CEL or BMP image\n", false},
        // Sixteen characters before the '.': the extension, in either case,
        // still selects the reader; the message shows the upper-cased part.
        {"ABCDEFGHIJKLMNOP.CEL", "<CEL Fmt>\n\nError \"ABCDEFGHIJKLMNOP.CEL\" can't be located\n", true},
        {"abcdefghijklmnop.cel", "<CEL Fmt>\n\nError \"ABCDEFGHIJKLMNOP.cel\" can't be located\n", true},
        {"brickwall_001.bmp", "\nError \"BRICKWALL_001.BMp\" can't be located\n", true},
    };
    for (const auto& c : cases) {
        TextureRun run;
        run.convert(c.name);
        std::string expected = "Defining a Material:\nName:M\nFilename:" + std::string(c.name) + "\n" + c.trace +
                               "Dim:0,0\n";
        if (c.error) expected += "\n\n***Encountered an ERROR***\n";
        EXPECT_EQ(run.h.console(), expected) << c.name;
        EXPECT_EQ(run.h.st().walk.errorFlag, c.error ? 1 : 0) << c.name;
        EXPECT_EQ(run.h.st().registry.materialCount, 1) << c.name;
        if (c.error) {
            EXPECT_EQ(run.h.output(), kOpening) << c.name;  // the array stays open
        } else {
            // No reader: a blank 32 x 32 body keeps the array and its load valid.
            std::string blank;
            for (int i = 0; i < 1024; ++i) blank += std::string(i % 10 == 0 && i ? "\n" : "") + (i < 1023 ? "0x0," : "0x0");
            EXPECT_TRUE(testutil::sameText(run.body(), blank + "};\n\n")) << c.name;
        }
    }
}

TEST(MappingFilename, FailedReaderShowsThePreviousSizeAndStopsTheWalk) {
    TextureRun run;
    run.image("FIRST.CEL", image::cel(3, 2, knownPalette, [](int, int) -> uint8_t { return 1; }));
    run.h.walk({scene::material("A", "first.cel"), scene::material("B", "second.bmp"), scene::material("C", "x.tga")});
    const std::string trace = run.h.console();
    EXPECT_NE(trace.find("Filename:second.bmp\n\nError \"SECOND.BMP\" can't be located\nDim:3,2\n\n\n"
                         "***Encountered an ERROR***\n"),
              std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("Name:C"), std::string::npos) << "no chunk is handled after the failure";
    EXPECT_EQ(run.h.st().registry.materialCount, 2);
    EXPECT_EQ(run.h.st().walk.errorFlag, 1);
}

TEST(CelReader, PixelsBecomeTheirPaletteWords) {
    TextureRun run;
    run.image("TILE.CEL", image::cel(4, 4, knownPalette, [](int x, int y) -> uint8_t {
        return static_cast<uint8_t>(x + 4 * y < 6 ? 1 + x + 4 * y : 0);
    }));
    run.convert("tile.cel");
    EXPECT_EQ(run.body(), "0xfffe,0xf800,0x7c0,0x3e,0x842,0x0,0x0,0x0,0x0,0x0,\n0x0,0x0,0x0,0x0,0x0,0x0};\n\n");
    const std::string trace = run.h.console();
    EXPECT_TRUE(testutil::endsWith(trace, "Filename:tile.cel\n<CEL Fmt>\nDim:4,4\n")) << trace;
    EXPECT_EQ(run.h.st().walk.errorFlag, 0);
}

TEST(CelReader, SizesFromOneByOneTo32By32AndEmpty) {
    const struct {
        uint16_t w, h;
    } cases[] = {{4, 4}, {8, 16}, {32, 32}, {256, 8}, {4, 256}};
    for (const auto& c : cases) {
        TextureRun run;
        auto index = [](int x, int y) -> uint8_t { return static_cast<uint8_t>(x * 7 + y * 13); };
        auto palette = [](int i) { return Rgb{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 4), 17}; };
        run.image("IMG.CEL", image::cel(c.w, c.h, palette, index));
        run.convert("img.cel");
        std::vector<uint16_t> texels;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const Rgb p = palette(index(x, y));
                texels.push_back(vorla::celPaletteWord(p.r, p.g, p.b));
            }
        harness::Harness expected;
        vorla::TexelArrayText text(expected.st().streams.output, texels.size());
        for (uint16_t t : texels) text.add(t);
        text.finish();
        EXPECT_TRUE(testutil::sameText(run.body(), expected.output())) << c.w << "x" << c.h;
        EXPECT_NE(run.h.console().find("Dim:" + std::to_string(c.w) + "," + std::to_string(c.h) + "\n"),
                  std::string::npos);
    }
}

TEST(CelReader, RefusesWrongMagicAndShortFiles) {
    auto pixel = [](int, int) -> uint8_t { return 1; };
    const struct {
        const char* what;
        scene::Bytes file;
    } cases[] = {
        {"bytes 0x91 0x19", image::cel(2, 2, knownPalette, pixel, 0, 0x1991)},
        {"one byte", scene::Bytes{0x19}},
        {"empty", scene::Bytes{}},
        {"header only", scene::Bytes{0x19, 0x91, 2, 0, 2, 0}},
        {"last pixel missing", image::cel(2, 2, knownPalette, pixel, 1)},
    };
    for (const auto& c : cases) {
        TextureRun run;
        run.h.st().texture.textureWidth = 9;
        run.h.st().texture.textureHeight = 8;
        run.image("BAD.CEL", c.file);
        run.convert("bad.cel");
        EXPECT_EQ(run.h.console(),
                  "Defining a Material:\nName:M\nFilename:bad.cel\n<CEL Fmt>\n\nError \"BAD.CEL\" is wrong Ver.\n"
                  "Dim:9,8\n\n\n***Encountered an ERROR***\n")
            << c.what;
        EXPECT_EQ(run.h.output(), kOpening) << c.what;
    }
}

TEST(CelReader, FirstBytes0x19Then0x91PassTheMagicTest) {
    TextureRun run;
    scene::Bytes file = image::cel(4, 4, knownPalette, [](int, int) -> uint8_t { return 2; });
    ASSERT_EQ(file[0], 0x19);
    ASSERT_EQ(file[1], 0x91);
    run.image("ONE.CEL", file);
    run.convert("one.cel");
    EXPECT_EQ(run.body(), uniformBody("0xf800", 16));
}

// A picture whose every pixel tells its place: red = 8 * x, green = 8 * y.
Rgb placed(int x, int y) { return {static_cast<uint8_t>(8 * x), static_cast<uint8_t>(8 * y), 8}; }

// The expected body: the picture's rows from the bottom one up.
std::string bottomUpBody(int w, int h, Rgb (*pixel)(int, int)) {
    harness::Harness expected;
    vorla::TexelArrayText text(expected.st().streams.output, static_cast<uint64_t>(w) * h);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = pixel(x, y);
            text.add(vorla::bmpTexel(p.r, p.g, p.b));
        }
    text.finish();
    return expected.output();
}

TEST(BmpReader, ArrayBeginsWithTheBottomRowWhateverTheLayout) {
    const struct {
        const char* what;
        int w, h;
        image::BmpOptions options;
    } cases[] = {
        {"4 x 4", 4, 4, {}},
        {"8 x 4 with a 108-byte header", 8, 4, {false, 24, 0, 108}},
        {"4 x 8 top-down with a 124-byte header", 4, 8, {true, 24, 0, 124}},
        {"32 x 32", 32, 32, {}},
        {"32 x 32 top-down", 32, 32, {true}},
        // Widths whose rows are padded, written 4 wide: rows of one colour
        // each average to that colour, unless the padding shifts the pixels.
        {"3 x 4, padded rows", 3, 4, {}},
        {"3 x 4 top-down", 3, 4, {true}},
        {"5 x 8, last row unpadded", 5, 8, {false, 24, 0, 40, false}},
        {"wider than the row buffer, written 256 wide", 1400, 4, {}},
    };
    for (const auto& c : cases) {
        TextureRun run;
        const bool rowsOfOneColour = (c.w & (c.w - 1)) != 0;
        auto pixel = rowsOfOneColour ? [](int, int y) {
            return Rgb{static_cast<uint8_t>(40 * y), 200, static_cast<uint8_t>(255 - 32 * y)};
        } : placed;
        run.image("PIC.BMP", image::bmp(c.w, c.h, pixel, c.options));
        run.convert("pic.bmp");
        const int writtenWidth = c.w == 1400 ? 256 : rowsOfOneColour ? 4 : c.w;
        EXPECT_TRUE(testutil::sameText(run.body(), bottomUpBody(writtenWidth, c.h, pixel))) << c.what;
        std::string console = "Defining a Material:\nName:M\nFilename:pic.bmp\nDim:" + std::to_string(c.w) + "," +
                              std::to_string(c.h) + "\n";
        if (rowsOfOneColour) {
            console += "\nWarning \"PIC.BMP\" is " + std::to_string(c.w) + "x" + std::to_string(c.h) + ", written as " +
                       std::to_string(writtenWidth) + "x" + std::to_string(c.h) + " to fit the texture memory\n";
        }
        EXPECT_EQ(run.h.console(), console) << c.what;
    }
}

TEST(BmpReader, FirstTexelIsTheBottomLeftPixel) {
    TextureRun run;
    run.image("PIC.BMP", image::bmp(32, 32, [](int x, int y) {
                  return x == 0 && y == 31 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
              }));
    run.convert("pic.bmp");
    EXPECT_EQ(run.body().substr(0, 14), "0xf801,0x3f,0x");
}

TEST(BmpReader, RefusesWhatItCannotConvert) {
    auto grey = [](int, int) { return Rgb{128, 128, 128}; };
    const struct {
        const char* what;
        scene::Bytes file;
    } cases[] = {
        {"bytes M B", [&] {
             scene::Bytes b = image::bmp(2, 2, grey);
             std::swap(b[0], b[1]);
             return b;
         }()},
        {"one byte", scene::Bytes{'B'}},
        {"shorter than the header", scene::Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}},
        {"8 bits per pixel", image::bmp(2, 2, grey, {false, 8})},
        {"32 bits per pixel", image::bmp(2, 2, grey, {false, 32})},
        {"compressed", image::bmp(2, 2, grey, {false, 24, 1})},
        {"last row cut short", image::bmp(2, 2, grey, {false, 24, 0, 40, false, 1})},
        {"rows missing", image::bmp(2, 2, grey, {false, 24, 0, 40, true, 16})},
        {"width above 65,535", image::bmp(1, 1, grey, {false, 24, 0, 40, true, 0, 65536, 0})},
        {"height above 65,535", image::bmp(1, 1, grey, {false, 24, 0, 40, true, 0, 0, -65536})},
        {"negative width", image::bmp(1, 1, grey, {false, 24, 0, 40, true, 0, -1, 0})},
    };
    for (const auto& c : cases) {
        TextureRun run;
        run.h.st().texture.textureWidth = 9;
        run.h.st().texture.textureHeight = 8;
        run.image("BAD.BMP", c.file);
        run.convert("bad.bmp");
        EXPECT_EQ(run.h.console(),
                  "Defining a Material:\nName:M\nFilename:bad.bmp\n\nError \"BAD.BMP\" is wrong Ver.\n"
                  "Dim:9,8\n\n\n***Encountered an ERROR***\n")
            << c.what;
        EXPECT_EQ(run.h.output(), kOpening) << c.what;
    }
}

TEST(TextureLookup, SpellingsAndDirectoriesTried) {
    const struct {
        const char* what;
        const char* stored;  // the file as it lies in the scene's directory
        const char* named;   // the name in the scene
    } cases[] = {
        {"upper-cased name", "WOOD.BMP", "wood.bmp"},
        {"name as written", "wood.bmp", "wood.bmp"},
        {"name as written, past the upper-cased part", "Brick_Wall_12.BMP", "Brick_Wall_12.BMP"},
        {"case-insensitive match", "Wood.bmp", "wOOD.BMP"},
        {"backslash as separator", "maps/wood.bmp", "maps\\wood.bmp"},
        {"case-insensitive in a subdirectory", "maps/WoOd.bmp", "maps\\wood.bmp"},
    };
    for (const auto& c : cases) {
        TextureRun run;
        ::mkdir(run.dir.file("maps").c_str(), 0755);
        run.image(c.stored, image::bmp(4, 4, [](int, int) { return Rgb{255, 255, 255}; }));
        run.convert(c.named);
        EXPECT_EQ(run.h.st().walk.errorFlag, 0) << c.what << "\n" << run.h.console();
        EXPECT_EQ(run.body(), uniformBody("0xffff", 16)) << c.what;
    }
}

}  // namespace

namespace {

// With both spellings on disk, the upper-cased name wins over the name as
// the scene wrote it, and that one over a case-insensitive match.
TEST(TextureLookup, UpperCasedNameBeforeTheNameAsWritten) {
    const auto plain = [](Rgb colour) { return image::bmp(4, 4, [colour](int, int) { return colour; }); };
    const struct {
        const char* what;
        std::vector<std::pair<const char*, Rgb>> stored;
        const char* named;
        const char* texels;
    } cases[] = {
        {"upper-cased and as written", {{"WOOD.BMP", {255, 255, 255}}, {"wood.bmp", {255, 0, 0}}}, "wood.bmp", "0xffff"},
        {"as written and another case", {{"wood.bmp", {255, 0, 0}}, {"Wood.bmp", {0, 0, 255}}}, "wood.bmp", "0xf801"},
    };
    for (const auto& c : cases) {
        TextureRun run;
        for (const auto& [name, colour] : c.stored) run.image(name, plain(colour));
        run.convert(c.named);
        EXPECT_EQ(run.body(), uniformBody(c.texels, 16)) << c.what << "\n" << run.h.console();
    }
}

}  // namespace
