// The CEL and BMP decoders on bytes in memory (texels, sizes, the cause of
// each failure), and the mapping file name handler: which decoder a name
// selects, the console it prints and the array it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_builder.h"
#include "handler_harness.h"
#include "test_util.h"
#include "text_compare.h"
#include "texture/texture_builder.h"
#include "texture/texture_decoders.h"
#include "texture/texture_hint.h"
#include "texture_decode.h"

namespace {

using image::Rgb;
using scene::Chunk;
using harness::Harness;
using testutil::TempDir;

// The text written before the texels of a material named "M", the name convert() gives. Tests
// compare it in two ways: body() strips it from a finished array, and a failed conversion must
// leave exactly this and nothing more.
const std::string kOpening =
    "static Gfx Text_M_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\nunsigned short Text_M[] VORLA_ALIGN8 = {\n";

// A harness whose scene lies in a private directory, where the images go.
struct TextureRun {
    // Declared first because members are initialised in declaration order: scenePath is built from
    // dir, and the constructor body then points the options at scenePath.
    TempDir dir;
    // Owns the characters that options.sourcePath points to, so it must stay unchanged for as long
    // as the harness may look up a texture.
    std::string scenePath = dir.file("scene.3ds");
    Harness h;
    // The default profile is the one used without a microcode; a test that needs drawn materials
    // passes another. Options such as -t and -b are set on h.st() afterwards, before convert() is
    // called.
    explicit TextureRun(const vorla::OutputProfile& profile = vorla::OutputProfile{}) : h(profile) {
        h.st().options.sourcePath = scenePath.c_str();
    }
    // The name may hold a subdirectory, which must already exist. ASSERT_TRUE leaves only this
    // helper when the write fails: the test is marked as failed but carries on to the conversion.
    void image(const std::string& name, const scene::Bytes& bytes) { ASSERT_TRUE(scene::writeFile(dir.file(name), bytes)); }
    // Walks a scene of one material. Its name has to stay "M", since kOpening spells the array
    // name that comes from it.
    void convert(const std::string& fileName) { h.walk({scene::material("M", fileName)}); }
    // The texel array body: the output behind the opening lines, up to the
    // scene list that the clean end of the walk writes.
    std::string body() {
        // The check of the opening does not stop the test, so the lines below must also cope with
        // an output that is too short or starts differently.
        std::string out = h.output();
        EXPECT_EQ(out.substr(0, kOpening.size()), kOpening);
        // substr throws when its start lies past the end, so an output shorter than the opening is
        // passed on whole and shows up in the caller's comparison.
        out = out.size() >= kOpening.size() ? out.substr(kOpening.size()) : out;
        // When no scene list follows, find gives npos and substr returns everything that is left.
        return out.substr(0, out.find("Gfx Wtx_"));
    }
};

// Components run from 0 to 63, and the palette word keeps the upper five bits of each, with the
// lowest bit of the word clear. Entry 5 shows the positions: 2 becomes 1 in each field, and 0x800
// + 0x40 + 0x2 is 0x842. Entries 0 and 6 upwards are black.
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
    // Follows the writer's layout of ten texels to a line: a line break comes before texels 10, 20
    // and so on, after the comma of the texel in front, and the last texel has no comma. With n =
    // 16 the lines hold ten and six.
    std::string body;
    for (int i = 0; i < n; ++i) body += (i % 10 == 0 && i ? "\n" : "") + texel + (i + 1 < n ? "," : "");
    return body + "};\n\n";
}

// Follows the warning for a picture that -t would read.
#define HINT "\nHint: -t converts PNG, TGA and JPEG textures\n"

// No image is stored, so a selected reader shows itself by failing to locate its file. Both
// readers give the same error, and the "<CEL Fmt>" line in front tells CEL from BMP. A name that
// selects no reader gives a warning instead, and the walk goes on.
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
        // The "Filename:" line repeats the scene's spelling, while the message in c.trace has the
        // upper-cased one. Nothing was decoded in this run, so the size shown is 0,0.
        std::string expected = "Defining a Material:\nName:M\nFilename:" + std::string(c.name) + "\n" + c.trace +
                               "Dim:0,0\n";
        if (c.error) expected += "\n\n***Encountered an ERROR***\n";
        EXPECT_EQ(run.h.console(), expected) << c.name;
        EXPECT_EQ(run.h.st().walk.failed, c.error) << c.name;
        EXPECT_EQ(run.h.st().registry.materialCount, 1) << c.name;
        if (c.error) {
            EXPECT_EQ(run.h.output(), kOpening) << c.name;  // the array stays open
        } else {
            // No reader: a blank 32 x 32 body keeps the array and its load valid.
            std::string blank;
            // 1,024 zeros, ten to a line, the last without a comma. The index test keeps a line
            // break from coming before the first texel.
            for (int i = 0; i < 1024; ++i) blank += std::string(i % 10 == 0 && i ? "\n" : "") + (i < 1023 ? "0x0," : "0x0");
            EXPECT_TRUE(testutil::sameText(run.body(), blank + "};\n\n")) << c.name;
        }
    }
}

// A failed decode shows the size shown last: that of the last decoded
// picture, carried over a texture no decoder reads and over a material
// without a texture.
TEST(MappingFilename, FailedReaderShowsThePreviousSizeAndStopsTheWalk) {
    const struct {
        const char* what;
        bool drawn;  // -g: a material entry without a texture map becomes a record
        std::vector<Chunk> materials;
    } cases[] = {
        {"after a decoded picture", false, {scene::material("A", "first.cel"), scene::material("B", "second.bmp")}},
        {"over a blank texture", false,
         {scene::material("A", "first.cel"), scene::material("T", "x.tga"), scene::material("B", "second.bmp")}},
        {"over a colour material", true,
         {scene::material("A", "first.cel"), scene::material("P"), scene::material("B", "second.bmp")}},
    };
    for (const auto& c : cases) {
        // A fresh run for each case, so that the remembered size starts at 0,0 and can only come
        // from FIRST.CEL.
        TextureRun run(vorla::outputProfileOf(c.drawn ? vorla::Microcode::f3dex : vorla::Microcode::none));
        // Only this image exists; second.bmp is absent so that its reader fails. The 3 x 2 size
        // also shows which size is remembered: the picture's own, as "Dim:3,2" is expected
        // although a texture is written at least 4 texels wide and high.
        run.image("FIRST.CEL", image::cel(3, 2, knownPalette, [](int, int) -> uint8_t { return 1; }));
        std::vector<Chunk> chunks = c.materials;
        // Put behind the failing material to show that the walk really stops: "Name:C" must not
        // reach the console.
        chunks.push_back(scene::material("C", "x.tga"));
        run.h.walk(chunks);
        const std::string trace = run.h.console();
        EXPECT_NE(trace.find("Filename:second.bmp\n\nError \"SECOND.BMP\" can't be located\nDim:3,2\n\n\n"
                             "***Encountered an ERROR***\n"),
                  std::string::npos)
            << c.what << "\n" << trace;
        EXPECT_EQ(trace.find("Name:C"), std::string::npos) << "no chunk is handled after the failure";
        // The failing material B is still counted, as it is registered before its texture is read;
        // C, which is never reached, is not.
        EXPECT_EQ(run.h.st().registry.materialCount, c.materials.size()) << c.what;
        EXPECT_EQ(run.h.st().walk.failed, true);
    }
}

using vorla::TextureStatus;

// Runs the decoder on bytes alone, without the file lookup, the console or the array text, so a
// test sees the status and the texels directly.
vorla::DecodedTexture celOf(const scene::Bytes& bytes) { return texdecode::decodeBytes(bytes, [](vorla::InputFile& f) { return vorla::decodeCel(f); }); }
vorla::DecodedTexture bmpOf(const scene::Bytes& bytes) { return texdecode::decodeBytes(bytes, [](vorla::InputFile& f) { return vorla::decodeBmp(f); }); }

// The texels of a CEL image kept at its size: each pixel's palette word, rows
// as stored.
std::vector<uint16_t> celTexels(int w, int h, Rgb (*palette)(int), uint8_t (*index)(int, int)) {
    // Holds only for sizes that are written unchanged, since it makes one texel for each pixel.
    // Rows are not turned over here, unlike the bottom-up order that bottomUpTexels expects of a
    // BMP.
    std::vector<uint16_t> texels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = palette(index(x, y));
            texels.push_back(vorla::celPaletteWord(p.r, p.g, p.b));
        }
    return texels;
}

// Keeps each component within 0 to 63 for all 256 entries: entry 255 gives red 63 and green 63.
// Red repeats after 64 entries, and green tells those repeats apart.
Rgb spread(int i) { return Rgb{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 4), 17}; }
// The cast wraps the index at 256, so large images use the whole palette range: pixel 31,31 gives
// 217 + 403 = 620, which becomes 108.
uint8_t diagonal(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13); }
// Meant for images 4 wide: the first six pixels in stored order take entries 1 to 6 and the rest
// entry 0. Pixel 1,1 is number 5 and takes entry 6, which is black in knownPalette, so only five
// texels differ from zero.
uint8_t firstSix(int x, int y) { return static_cast<uint8_t>(x + 4 * y < 6 ? 1 + x + 4 * y : 0); }
// Every pixel takes entry 2, which is neither zero nor black, so a texel of 0 cannot be mistaken
// for a decoded pixel.
uint8_t entry(int, int) { return 2; }

// Each size is a power of two from 4 to 256 on both sides and at most 2,048 texels (256 x 8 is
// exactly that), so nothing is resampled and texels can be compared one by one.
TEST(CelDecoder, PixelsBecomeTheirPaletteWords) {
    const struct {
        const char* what;
        uint16_t w, h;
        Rgb (*palette)(int);
        uint8_t (*index)(int, int);
    } cases[] = {
        {"known words", 4, 4, knownPalette, firstSix},
        {"first bytes 0x19 then 0x91", 4, 4, knownPalette, entry},
        {"8 x 16", 8, 16, spread, diagonal},
        {"32 x 32", 32, 32, spread, diagonal},
        {"256 x 8", 256, 8, spread, diagonal},
        {"4 x 256", 4, 256, spread, diagonal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const scene::Bytes file = image::cel(c.w, c.h, c.palette, c.index);
        ASSERT_EQ(file[0], 0x19);
        // Checks the built file, not the decoder: the magic is 0x9119 stored low byte first. If
        // the builder swapped the bytes, the decoder would be tested against a wrong file.
        ASSERT_EQ(file[1], 0x91);
        const vorla::DecodedTexture d = celOf(file);
        ASSERT_EQ(d.status, TextureStatus::ok);
        EXPECT_EQ(d.width, c.w);
        EXPECT_EQ(d.height, c.h);
        EXPECT_EQ(d.texture.size.width, c.w);
        EXPECT_EQ(d.texture.size.height, c.h);
        EXPECT_EQ(d.texture.texels, celTexels(c.w, c.h, c.palette, c.index));
    }
    // The known palette's words, as the texel array lists them.
    EXPECT_EQ(celOf(image::cel(4, 4, knownPalette, firstSix)).texture.texels,
              (std::vector<uint16_t>{0xfffe, 0xf800, 0x7c0, 0x3e, 0x842, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// An empty picture is not a failure. The reported size keeps the 0 from the header, while the
// written size raises it to 4: 0 x 8 becomes 4 x 8 and 8 x 0 becomes 8 x 4.
TEST(CelDecoder, EmptyImagesGiveTexelsZeroAtTheLeastSide) {
    for (const auto& [w, h] : {std::pair<uint16_t, uint16_t>{0, 0}, {0, 8}, {8, 0}}) {
        const vorla::DecodedTexture d = celOf(image::cel(w, h, knownPalette, entry));
        ASSERT_EQ(d.status, TextureStatus::ok) << w << "x" << h;
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, h);
        // The palette entry asked for is red, so zeros here show that the texels were filled in
        // and not taken from the palette.
        EXPECT_EQ(d.texture.texels, std::vector<uint16_t>(d.texture.size.width * d.texture.size.height, 0));
        EXPECT_EQ(d.texture.size.width, w == 0 ? 4u : 8u);
    }
}

// The magic is judged before the length: a file too short to hold it is wrongMagic, and one that
// ends anywhere after a correct magic is cutShort.
TEST(CelDecoder, NamesTheCauseOfEachFailure) {
    const struct {
        const char* what;
        scene::Bytes file;
        TextureStatus status;
    } cases[] = {
        {"bytes 0x91 0x19", image::cel(2, 2, knownPalette, entry, 0, 0x1991), TextureStatus::wrongMagic},
        {"one byte", scene::Bytes{0x19}, TextureStatus::wrongMagic},
        {"empty", scene::Bytes{}, TextureStatus::wrongMagic},
        {"magic and half a header", scene::Bytes{0x19, 0x91, 2, 0}, TextureStatus::cutShort},
        {"header only", scene::Bytes{0x19, 0x91, 2, 0, 2, 0}, TextureStatus::cutShort},
        {"last pixel missing", image::cel(2, 2, knownPalette, entry, 1), TextureStatus::cutShort},
    };
    for (const auto& c : cases) {
        const vorla::DecodedTexture d = celOf(c.file);
        EXPECT_EQ(d.status, c.status) << c.what;
        // A failed decode must hand over no texels at all, not the part read before the failure.
        EXPECT_TRUE(d.texture.texels.empty()) << c.what;
    }
}

// A picture whose every pixel tells its place: red = 8 * x, green = 8 * y.
Rgb placed(int x, int y) { return {static_cast<uint8_t>(8 * x), static_cast<uint8_t>(8 * y), 8}; }
// Rows of one colour each: they average to that colour when resampled
// across, unless the padding shifts the pixels.
Rgb rowColour(int, int y) { return Rgb{static_cast<uint8_t>(40 * y), 200, static_cast<uint8_t>(255 - 32 * y)}; }

// The expected texels: the picture's rows from the bottom one up.
std::vector<uint16_t> bottomUpTexels(int w, int h, Rgb (*pixel)(int, int)) {
    std::vector<uint16_t> texels;
    // Here w is the written width, which may differ from the picture's. In that case the pixel
    // function must give the same colour for every x, as rowColour does, because resampling across
    // then changes nothing.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = pixel(x, y);
            texels.push_back(vorla::bmpTexel(p.r, p.g, p.b));
        }
    return texels;
}

TEST(BmpDecoder, TextureBeginsWithTheBottomRowWhateverTheLayout) {
    const struct {
        const char* what;
        int w, h;
        // Given by position. As the cases here and in the failure test use them: top-down rows,
        // bits per pixel, compression, header size, padding of the last row, bytes cut from the
        // end, and a width and height put in the header in place of the real ones, where 0 keeps
        // the real one.
        image::BmpOptions options;
        // Only the width needs listing, since all the heights are powers of two that stay. 3
        // rounds up to 4, 5 lies below the midpoint 6 and becomes 4, and 1400 is limited to 256.
        uint32_t writtenWidth;
    } cases[] = {
        {"4 x 4", 4, 4, {}, 4},
        {"8 x 4 with a 108-byte header", 8, 4, {false, 24, 0, 108}, 8},
        {"4 x 8 top-down with a 124-byte header", 4, 8, {true, 24, 0, 124}, 4},
        {"32 x 32", 32, 32, {}, 32},
        {"32 x 32 top-down", 32, 32, {true}, 32},
        {"3 x 4, padded rows", 3, 4, {}, 4},
        {"3 x 4 top-down", 3, 4, {true}, 4},
        {"5 x 8, last row unpadded", 5, 8, {false, 24, 0, 40, false}, 4},
        {"wider than a read, written 256 wide", 1400, 4, {}, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // True when the width is not a power of two and so gets resampled. Such pictures use
        // rowColour, whose rows survive averaging; the others use placed, which would show a
        // single misplaced pixel. At 32 x 32 its largest component is 8 * 31 = 248, which still
        // fits a byte.
        const bool rowsOfOneColour = (c.w & (c.w - 1)) != 0;
        Rgb (*pixel)(int, int) = rowsOfOneColour ? rowColour : placed;
        const vorla::DecodedTexture d = bmpOf(image::bmp(c.w, c.h, pixel, c.options));
        ASSERT_EQ(d.status, TextureStatus::ok);
        EXPECT_EQ(d.width, static_cast<uint32_t>(c.w));
        EXPECT_EQ(d.height, static_cast<uint32_t>(c.h));
        EXPECT_EQ(d.texture.size.width, c.writtenWidth);
        EXPECT_EQ(d.texture.size.height, static_cast<uint32_t>(c.h));
        EXPECT_EQ(d.texture.texels, bottomUpTexels(static_cast<int>(c.writtenWidth), c.h, pixel));
    }
    // y counts from the top, so y == 31 is the bottom row. One red pixel on blue fixes the order
    // of rows and columns at once.
    const vorla::DecodedTexture corner = bmpOf(image::bmp(32, 32, [](int x, int y) {
        return x == 0 && y == 31 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    }));
    // Has to stop the test on a mismatch, because the next lines index the vector.
    ASSERT_EQ(corner.texture.texels.size(), 1024u);
    EXPECT_EQ(corner.texture.texels[0], 0xf801) << "the first texel is the bottom-left pixel";
    // Blue fills bits 1 to 5, which is 0x3e, and the lowest bit is set in BMP texels, which gives
    // 0x3f. CEL words leave that bit clear.
    EXPECT_EQ(corner.texture.texels[1], 0x3f);
}

// A negative height means top-down rows, so the limit applies to its magnitude: -65536 is refused
// as 65,536 rows. A negative width has no such meaning and is refused outright.
TEST(BmpDecoder, NamesTheCauseOfEachFailure) {
    auto grey = [](int, int) { return Rgb{128, 128, 128}; };
    const struct {
        const char* what;
        scene::Bytes file;
        TextureStatus status;
    } cases[] = {
        {"bytes M B", [&] {
             scene::Bytes b = image::bmp(2, 2, grey);
             std::swap(b[0], b[1]);
             return b;
         }(), TextureStatus::wrongMagic},
        {"one byte", scene::Bytes{'B'}, TextureStatus::wrongMagic},
        {"shorter than the header", scene::Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, TextureStatus::cutShort},
        {"8 bits per pixel", image::bmp(2, 2, grey, {false, 8}), TextureStatus::unsupportedLayout},
        {"32 bits per pixel", image::bmp(2, 2, grey, {false, 32}), TextureStatus::unsupportedLayout},
        {"compressed", image::bmp(2, 2, grey, {false, 24, 1}), TextureStatus::unsupportedLayout},
        {"last row cut short", image::bmp(2, 2, grey, {false, 24, 0, 40, false, 1}), TextureStatus::cutShort},
        {"rows missing", image::bmp(2, 2, grey, {false, 24, 0, 40, true, 16}), TextureStatus::cutShort},
        {"width above 65,535", image::bmp(1, 1, grey, {false, 24, 0, 40, true, 0, 65536, 0}),
         TextureStatus::badHeader},
        {"height above 65,535", image::bmp(1, 1, grey, {false, 24, 0, 40, true, 0, 0, -65536}),
         TextureStatus::badHeader},
        {"negative width", image::bmp(1, 1, grey, {false, 24, 0, 40, true, 0, -1, 0}), TextureStatus::badHeader},
    };
    for (const auto& c : cases) {
        const vorla::DecodedTexture d = bmpOf(c.file);
        EXPECT_EQ(d.status, c.status) << c.what;
        EXPECT_TRUE(d.texture.texels.empty()) << c.what;
    }
}

// Each cause of a failure as the handler reports it: the message, the size
// shown last ("Dim:0,0" before any texture), the array left open and the
// walk stopped.
TEST(MappingFilename, EachFailureIsReportedAndLeavesTheArrayOpen) {
    auto grey = [](int, int) { return Rgb{128, 128, 128}; };
    const struct {
        const char* what;
        const char* name;
        scene::Bytes file;
        // Option -t. The TGA and PNG cases need it, as without it their names select no reader and
        // would only give a warning.
        bool modern;
        const char* trace;  // between "Filename:" and "Dim:"
    } cases[] = {
        {"CEL of the wrong magic", "bad.cel", image::cel(2, 2, knownPalette, entry, 0, 0x1991), false,
         "<CEL Fmt>\n\nError \"BAD.CEL\" is wrong Ver.\n"},
        {"CEL cut short", "bad.cel", image::cel(2, 2, knownPalette, entry, 1), false,
         "<CEL Fmt>\n\nError \"BAD.CEL\" is wrong Ver.\n\nHint: the file is cut short at byte 803 of the 804 its header gives\n"},
        {"BMP of 8 bits without -t", "bad.bmp", image::bmp(2, 2, grey, {false, 8}), false,
         "\nError \"BAD.BMP\" is wrong Ver.\n\nHint: the file is a BMP of 8 bits; -t reads it\n"},
        {"BMP of a bad width", "bad.bmp", image::bmp(1, 1, grey, {false, 24, 0, 40, true, 0, -1, 0}), false,
         "\nError \"BAD.BMP\" is wrong Ver.\n"},
        {"TGA too large with -t", "big.tga", image::tgaHeaderOnly(4001, 4000), true, "\nError \"BIG.TGA\" is too large (4001x4000)\n"},
        {"PNG damaged with -t", "bad.png", scene::Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, true,
         "\nError \"BAD.PNG\" is wrong Ver.\n\nHint: the file is cut short at byte 9, before its picture ends\n"},
    };
    for (const auto& c : cases) {
        TextureRun run;
        // Has to be set before convert(), which reads the options while it walks the scene.
        run.h.st().options.convertModernTextures = c.modern;
        std::string upper = c.name;
        // Upper-cases ASCII letters only. The same string serves as the stored file's name and as
        // the name expected in the message, which works because these names are short enough to be
        // upper-cased whole.
        for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        run.image(upper, c.file);
        run.convert(c.name);
        EXPECT_EQ(run.h.console(), std::string("Defining a Material:\nName:M\nFilename:") + c.name + "\n" + c.trace +
                                       "Dim:0,0\n\n\n***Encountered an ERROR***\n")
            << c.what;
        // No texel, no closing brace and no scene list may follow the opening.
        EXPECT_EQ(run.h.output(), kOpening) << c.what;
        EXPECT_EQ(run.h.st().walk.failed, true) << c.what;
    }
}

// Each cause's hint line after the error line, and with -b (goOnPastTextures)
// the warning that names the cause, the hint, the blank texture and the run
// going on.
TEST(MappingFilename, HintSaysWhyAndGoOnOptionWritesTheBlankTexture) {
    auto grey = [](int, int) { return Rgb{128, 128, 128}; };
    image::Picture small;
    small.width = small.height = 4;
    small.pixels.assign(16, image::Rgba{10, 20, 30, 255});
    const scene::Bytes whole = image::bmp(4, 4, grey);  // 54 + 4 rows of 12 bytes
    scene::Bytes cut = whole;
    // Ends inside the second row: the header takes 54 bytes and the first row 12, so 4 bytes of
    // the next row remain. The hint gives this length against the full 54 + 48 = 102.
    cut.resize(70);
    scene::Bytes pngCut = image::png(small);
    // A PNG's end chunk carries no data and takes 12 bytes: length, type and checksum of 4 bytes
    // each. All picture data is still there, and the file must be refused even so.
    pngCut.resize(pngCut.size() - 12);
    // The expected hint below names byte 108. If the builder's output ever changes length, this
    // fails first and points to the cause.
    ASSERT_EQ(pngCut.size(), 108u);
    scene::Bytes celCut = image::cel(2, 2, knownPalette, entry);
    // The whole file is 804 bytes: 800 in front of the pixels and 2 x 2 pixels of one byte each.
    // 500 therefore ends before the first pixel.
    celCut.resize(500);
    const struct {
        const char* what;
        const char* name;
        scene::Bytes file;  // empty with `missing`
        bool missing;
        bool modern;
        const char* error;    // the error line without -b
        const char* warning;  // the warning line with -b
        const char* hint;     // the hint line's text, or ""
    } cases[] = {
        {"missing", "gone.bmp", {}, true, false, "can't be located", "can't be located; it is written blank", ""},
        {"empty", "e.bmp", {}, false, false, "is wrong Ver.", "can't be read; it is written blank", "the file is empty"},
        {"BMP cut short", "c.bmp", cut, false, false, "is wrong Ver.", "can't be read; it is written blank",
         "the file is cut short at byte 70 of the 102 its header gives"},
        {"CEL cut short", "c.cel", celCut, false, false, "is wrong Ver.", "can't be read; it is written blank",
         "the file is cut short at byte 500 of the 804 its header gives"},
        {"PNG cut short with -t (its end chunk gone)", "c.png", pngCut, false, true, "is wrong Ver.",
         "can't be read; it is written blank", "the file is cut short at byte 108, before its picture ends"},
        {"PNG named .bmp", "p.bmp", image::png(small), false, false, "is wrong Ver.",
         "can't be read; it is written blank", "the file is a PNG picture by its bytes; -t reads it named .png"},
        {"JPEG named .cel", "j.cel", image::jpegHeaderOnly(4, 4, false), false, false, "is wrong Ver.",
         "can't be read; it is written blank", "the file is a JPEG picture by its bytes; -t reads it named .jpg"},
        {"TGA named .bmp", "t.bmp", image::tga(small, false), false, false, "is wrong Ver.",
         "can't be read; it is written blank", "the file is a TGA picture by its bytes; -t reads it named .tga"},
        {"BMP of 8 bits without -t", "b.bmp", image::bmp(2, 2, grey, {false, 8}), false, false, "is wrong Ver.",
         "can't be read; it is written blank", "the file is a BMP of 8 bits; -t reads it"},
        {"BMP of 32 bits without -t", "b.bmp", image::bmp(2, 2, grey, {false, 32}), false, false, "is wrong Ver.",
         "can't be read; it is written blank", "the file is a BMP of 32 bits; -t reads it"},
        {"compressed BMP", "r.bmp", image::bmp(2, 2, grey, {false, 8, 1}), false, true, "is wrong Ver.",
         "can't be read; it is written blank", "the file is a compressed BMP (RLE8), which is not read"},
        {"TGA too large with -t", "big.tga", image::tgaHeaderOnly(4001, 4000), false, true,
         "is too large (4001x4000)", "is too large (4001x4000); it is written blank", ""},
    };
    for (const auto& c : cases) {
        // Each file is converted twice, without and with -b, in a new run each time so that no
        // state carries over from the stopped walk.
        for (const bool goOn : {false, true}) {
            TextureRun run;
            run.h.st().options.convertModernTextures = c.modern;
            run.h.st().options.goOnPastTextures = goOn;
            std::string upper = c.name;
            for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
            // A missing file and an empty one are different cases: the first is not created at
            // all, the second is written with no bytes and gets the hint that it is empty.
            if (!c.missing) run.image(upper, c.file);
            run.convert(c.name);
            const std::string hint = c.hint[0] != '\0' ? std::string("\nHint: ") + c.hint + "\n" : "";
            // Follows the name and not the content, so the JPEG stored as j.cel prints this line
            // too.
            const std::string cel = std::string(c.name).find(".cel") != std::string::npos ? "<CEL Fmt>\n" : "";
            const std::string head = std::string("Defining a Material:\nName:M\nFilename:") + c.name + "\n" + cel;
            if (!goOn) {
                EXPECT_EQ(run.h.console(), head + "\nError \"" + upper + "\" " + c.error + "\n" + hint +
                                               "Dim:0,0\n\n\n***Encountered an ERROR***\n")
                    << c.what;
                EXPECT_TRUE(run.h.st().walk.failed) << c.what;
            } else {
                // With -b the error line turns into a warning and the closing error banner is
                // gone. The size shown stays 0,0 although a blank 32 x 32 texture is written,
                // because no picture was decoded.
                EXPECT_EQ(run.h.console(), head + "\nWarning \"" + upper + "\" " + c.warning + "\n" + hint + "Dim:0,0\n")
                    << c.what << " with -b";
                EXPECT_FALSE(run.h.st().walk.failed) << c.what;
                EXPECT_EQ(run.body(), uniformBody("0x0", 32 * 32)) << c.what;
            }
        }
    }
}

// The hint from a file's bytes alone: what each reader's kind and -t make of
// the same bytes.
TEST(TextureHint, FromTheFilesOwnBytes) {
    // Fills the structure from memory: the total size, the first bytes and the last bytes. For a
    // file shorter than the two buffers, head and tail overlap and both hold the whole file, so
    // the counts must be used, not the buffer sizes.
    const auto bytesOf = [](const scene::Bytes& file) {
        vorla::TextureFileBytes b;
        b.size = file.size();
        b.headCount = std::min(file.size(), sizeof b.head);
        std::copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(b.headCount), b.head);
        b.tailCount = std::min(file.size(), sizeof b.tail);
        // Copies the last tailCount bytes to the start of the buffer, so the file's final byte
        // lies at tail[tailCount - 1].
        std::copy(file.end() - static_cast<std::ptrdiff_t>(b.tailCount), file.end(), b.tail);
        return b;
    };
    auto grey = [](int, int) { return Rgb{128, 128, 128}; };
    image::Picture small;
    small.width = small.height = 2;
    small.pixels.assign(4, image::Rgba{1, 2, 3, 255});
    scene::Bytes jpeg = image::jpegHeaderOnly(4, 4, false);
    jpeg.resize(10);  // its end marker gone
    const scene::Bytes eightBits = image::bmp(2, 2, grey, {false, 8});
    using vorla::TextureKind;
    const struct {
        const char* what;
        // The reader that the file's name selected. The hint comes from comparing it with what the
        // bytes are, so the same PNG gives nothing as decoded and a hint as bmp.
        TextureKind kind;
        scene::Bytes file;
        bool modern;
        std::string hint;
    } cases[] = {
        {"a whole PNG says nothing more", TextureKind::decoded, image::png(small), true, ""},
        {"a PNG under .bmp", TextureKind::bmp, image::png(small), true,
         "the file is a PNG picture by its bytes; -t reads it named .png"},
        {"a JPEG without its end marker", TextureKind::decoded, jpeg, true,
         "the file is cut short at byte " + std::to_string(jpeg.size()) + ", before its picture ends"},
        {"8 bits with -t: nothing more", TextureKind::bmp, eightBits, true, ""},
        {"8 bits without -t", TextureKind::bmp, eightBits, false, "the file is a BMP of 8 bits; -t reads it"},
        {"RLE4", TextureKind::bmp, image::bmp(2, 2, grey, {false, 4, 2}), false,
         "the file is a compressed BMP (RLE4), which is not read"},
        {"a header cut short", TextureKind::bmp, scene::Bytes{'B', 'M', 0, 0}, false,
         "the file is cut short at byte 4 of the 54 its header gives"},
        {"a CEL under .bmp", TextureKind::bmp, image::cel(2, 2, knownPalette, entry), false,
         "the file is a CEL image by its bytes; it is read named .cel"},
        {"unknown bytes", TextureKind::bmp, scene::Bytes(40, 7), false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(vorla::textureHint(c.kind, bytesOf(c.file), c.modern), c.hint) << c.what;
}

// The handler writes the decoded texture: the array's text and its size in
// the trace.
TEST(MappingFilename, WritesTheDecodedTexture) {
    TextureRun run;
    run.image("TILE.CEL", image::cel(4, 4, knownPalette, firstSix));
    run.convert("tile.cel");
    // The 16 texels take two lines of ten and six. Entry 6 and entry 0 are both black, so
    // everything from the sixth texel on is 0x0.
    EXPECT_EQ(run.body(), "0xfffe,0xf800,0x7c0,0x3e,0x842,0x0,0x0,0x0,0x0,0x0,\n0x0,0x0,0x0,0x0,0x0,0x0};\n\n");
    const std::string trace = run.h.console();
    EXPECT_TRUE(testutil::endsWith(trace, "Filename:tile.cel\n<CEL Fmt>\nDim:4,4\n")) << trace;
    EXPECT_EQ(run.h.st().walk.failed, false);

    TextureRun bmp;
    // 5 lies below 6, the midpoint of 4 and 8, so the picture is written 4 wide. The trace still
    // gives 5,8, and the warning about the written size follows it; the 4 x 4 CEL above keeps its
    // size and gets no warning.
    bmp.image("PIC.BMP", image::bmp(5, 8, rowColour));
    bmp.convert("pic.bmp");
    EXPECT_EQ(image::texelValues(bmp.body()), bottomUpTexels(4, 8, rowColour));
    EXPECT_EQ(bmp.h.console(), "Defining a Material:\nName:M\nFilename:pic.bmp\nDim:5,8\n\nWarning \"PIC.BMP\" is "
                               "5x8, written as 4x8 to fit the texture memory\n");
}

TEST(TextureLookup, SpellingsAndDirectoriesTried) {
    const struct {
        const char* what;
        // A path below the scene's directory. The "maps" directory is made in every run before the
        // image is stored, as writing the file needs it.
        const char* stored;  // the file as it lies in the scene's directory
        const char* named;   // the name in the scene
    } cases[] = {
        {"upper-cased name", "WOOD.BMP", "wood.bmp"},
        {"name as written", "wood.bmp", "wood.bmp"},
        {"name as written, past the upper-cased part", "Brick_Wall_12.BMP", "Brick_Wall_12.BMP"},
        {"case-insensitive match", "Wood.bmp", "wOOD.BMP"},
        {"backslash as separator", "maps/wood.bmp", "maps\\wood.bmp"},
        {"case-insensitive in a subdirectory", "maps/WoOd.bmp", "maps\\wood.bmp"},
        // Names longer than the 31 characters the console shows: found whole
        // (the extension lies past the 31st character).
        {"long name", "long_wooden_planks_of_the_old_barn_door.bmp", "long_wooden_planks_of_the_old_barn_door.bmp"},
        {"long name in a subdirectory", "maps/a_rather_long_texture_file_name.bmp",
         "maps\\a_rather_long_texture_file_name.bmp"},
        // A path the scene's author had: its last part beside the scene.
        {"Windows path", "bottom.bmp", "C:\\code\\assets\\textures\\bottom.bmp"},
        {"relative Windows path", "earthSpherical.bmp", "..\\LWO\\LWO2\\MappingModes\\earthSpherical.bmp"},
        {"Unix path", "bottom.bmp", "/home/artist/maps/bottom.bmp"},
        {"last part in another case", "wood.bmp", "C:\\Maps\\WOOD.Bmp"},
    };
    for (const auto& c : cases) {
        TextureRun run;
        ::mkdir(run.dir.file("maps").c_str(), 0755);
        // A white 4 x 4 picture is written unchanged as sixteen texels of 0xffff, so the body
        // check proves that the stored file was found and read, not replaced by a blank texture of
        // zeros.
        run.image(c.stored, image::bmp(4, 4, [](int, int) { return Rgb{255, 255, 255}; }));
        run.convert(c.named);
        EXPECT_EQ(run.h.st().walk.failed, false) << c.what << "\n" << run.h.console();
        EXPECT_EQ(run.body(), uniformBody("0xffff", 16)) << c.what;
    }
}

}  // namespace

namespace {

// With both spellings on disk, the upper-cased name wins over the name as
// the scene wrote it, and that one over a case-insensitive match.
TEST(TextureLookup, UpperCasedNameBeforeTheNameAsWritten) {
    // The inner function captures the colour, so each stored file can have its own and the texels
    // tell which file was read.
    const auto plain = [](Rgb colour) { return image::bmp(4, 4, [colour](int, int) { return colour; }); };
    const struct {
        const char* what;
        // Names that differ only in case must be separate files here, so the test needs a file
        // system that tells case apart. Elsewhere the second image would overwrite the first.
        std::vector<std::pair<const char*, Rgb>> stored;
        const char* named;
        // The texel of the file that must win: 0xffff for the white upper-cased one, 0xf801 for
        // the red one as written. The blue Wood.bmp would give 0x3f.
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
