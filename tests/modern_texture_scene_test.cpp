// PNG, TGA and JPEG textures in whole scenes: with -t the same picture gives
// the same C file as its BMP; without -t, and for other names, the blank
// placeholder stays; failures stop the walk as the other readers' do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_harness.h"
#include "image_builder.h"
#include "scene_builder.h"
#include "test_util.h"
#include "text_compare.h"

namespace {

using image::Picture;
using image::Rgba;
using scene::Bytes;
using scene::Chunk;

// 5 x 3, so that BMP rows carry padding; one pixel below 8 in every
// component, which becomes 0x0.
Picture wallPicture() {
    // Pixels go in row by row, x fastest. Red and blue change with x and green with y, so a reader
    // that swaps or flips rows, columns or components gives other texels. The largest values, 190,
    // 200 and 200, still fit a byte.
    Picture p{5, 3, {}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            p.pixels.push_back(x == 2 && y == 1 ? Rgba{5, 6, 7}
                                                : Rgba{static_cast<uint8_t>(40 * x + 30), static_cast<uint8_t>(90 * y + 20),
                                                       static_cast<uint8_t>(200 - 30 * x)});
        }
    }
    return p;
}

// A textured box bound to material "Wall-1", whose texture is `fileName`.
Bytes wallScene(const std::string& fileName) {
    // The last argument ties face 0 to "Wall-1" by name, so that string must stay the same as the
    // material's below. The C file spells it Text_Wall_1, which is what arrayBody looks for.
    const Chunk box = scene::meshObject("Box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 7}},
                                        {{0, 0}, {1, 0}, {0, 1}}, {scene::faceMaterial("Wall-1", {0})});
    return scene::mainChunk({scene::editor({scene::material("Wall-1", fileName), box}), scene::keyframer()}).bytes();
}

// The status starts at -1 so that a result nobody filled in cannot pass for a successful run,
// which gives 0.
struct Converted {
    int status = -1;
    std::string console;
    std::string file;
};

// Converts a scene naming `fileName` into dir/out.c (the same destination
// every time, so that the header is the same too).
Converted convert(const testutil::TempDir& dir, const std::string& fileName, bool modern) {
    const std::string source = dir.file("scene.3ds");
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. A
    // failed write is reported and the conversion still runs.
    EXPECT_TRUE(scene::writeFile(source, wallScene(fileName)));
    std::vector<std::string> args{source, dir.file("out.c")};
    if (modern) args.push_back("-t");
    const testutil::RunResult run = testutil::runInProcess(args);
    return {run.status, run.console, testutil::readFile(dir.file("out.c"))};
}

// Cuts out the texels of the Wall-1 array together with the closing "};" and its two newlines. The
// opening is 46 characters long: found at 100, with the close at 300, the result starts at 146 and
// has 300 + 4 - 100 - 46 = 158 characters. Without the opening it is empty, and without the close
// it runs to the end of the file.
std::string arrayBody(const std::string& file) {
    const std::string opening = "unsigned short Text_Wall_1[] VORLA_ALIGN8 = {\n";
    const std::size_t from = file.find(opening);
    if (from == std::string::npos) return "";
    const std::size_t to = file.find("};\n\n", from);
    return file.substr(from + opening.size(), to == std::string::npos ? std::string::npos : to + 4 - from - opening.size());
}

// The BMP converted without -t sets the reference, then each other form of the same picture is
// converted with -t and held against it. The JPEG part comes last because it needs an outside
// tool, and it allows a small difference since JPEG is lossy.
TEST(DecodedTexturesInScenes, SamePictureSameFileAsItsBmp) {
    testutil::TempDir dir;
    const Picture p = wallPicture();
    ASSERT_TRUE(scene::writeFile(dir.file("wall.bmp"), image::bmp(p)));
    const Converted reference = convert(dir, "wall.bmp", false);
    // Fatal, because all the comparisons below would mean nothing against a failed reference run.
    ASSERT_EQ(reference.status, 0) << reference.console;
    // 5 x 3 is written as 4 x 4: both readers resample it alike.
    ASSERT_EQ(image::texelValues(arrayBody(reference.file)).size(), 16u);

    struct Case {
        std::string name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"wall.bmp", image::bmp(p)},  // -t leaves BMP files to their reader
        {"wall.png", image::png(p)},
        {"Wall.Png", image::png(p, image::pngPalette(p.pixels, false))},
        {"wall.tga", image::tga(p, false)},
        {"WALL.TGA", image::tga(p, false, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written just before its own conversion, so names that differ only in case do no harm
        // where the file system takes them for one file.
        ASSERT_TRUE(scene::writeFile(dir.file(c.name), c.bytes));
        const Converted run = convert(dir, c.name, true);
        EXPECT_EQ(run.status, 0);
        // The console shows the name as the scene spells it and the picture's own size, 5 by 3,
        // not the 4 by 4 that is written.
        EXPECT_NE(run.console.find("Filename:" + c.name + "\nDim:5,3\n"), std::string::npos) << run.console;
        // The scenes differ in nothing but the texture's file name, so equality also demands that
        // this name leaves no trace in the C file.
        EXPECT_TRUE(testutil::sameText(run.file, reference.file));
    }

    // JPEG, both spellings of its extension, within one 5-bit step.
    if (!image::imageMagick(dir.path(), {"@wall.bmp", "-quality", "100", "@wall.jpg"})) {
        // Leaves the test here and reports it as skipped. The exact comparisons above have already
        // run by then.
        GTEST_SKIP() << "ImageMagick convert not available";
    }
    ASSERT_TRUE(image::imageMagick(dir.path(), {"@wall.bmp", "-quality", "100", "@wall.jpeg"}));
    const std::vector<uint16_t> want = image::texelValues(arrayBody(reference.file));
    for (const char* name : {"wall.jpg", "wall.jpeg"}) {
        SCOPED_TRACE(name);
        const Converted run = convert(dir, name, true);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.console.find(std::string("Filename:") + name + "\nDim:5,3\n"), std::string::npos);
        const std::vector<uint16_t> got = image::texelValues(arrayBody(run.file));
        // Must be fatal: the loop below indexes both vectors by the length of the first.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Takes the three 5-bit fields of a texel one at a time; bit 0 belongs to none of
            // them. For 0xf801 they are 31, 0 and 0.
            for (int shift : {11, 6, 1}) {
                const int g = (got[i] >> shift) & 31, w = (want[i] >> shift) & 31;
                EXPECT_LE(g > w ? g - w : w - g, 1) << "texel " << i << " field at bit " << shift;
            }
        }
    }
}

const std::string kOpening =
    "static Gfx Text_M_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\nunsigned short Text_M[] VORLA_ALIGN8 = {\n";

// The material chunk of one texture, walked with or without -t; the image
// files lie beside the scene.
struct MaterialRun {
    // The order of the members matters: scenePath is built from dir, so dir must come first.
    // Destruction runs the other way, so the harness goes before the path it points into.
    testutil::TempDir dir;
    std::string scenePath = dir.file("scene.3ds");
    harness::Harness h;
    explicit MaterialRun(bool modern) {
        // Stores a bare pointer into scenePath, so that string must not change while the harness
        // is in use, and a copied or moved MaterialRun would still point into the old one. The
        // scene file itself is never written, since the chunks go straight to walk.
        h.st().options.sourcePath = scenePath.c_str();
        h.st().options.convertModernTextures = modern;
    }
    // A failed ASSERT here returns from this helper only; the test that called it goes on.
    void image(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(scene::writeFile(dir.file(name), bytes)); }
    void convert(const std::string& fileName) { h.walk({scene::material("M", fileName)}); }
};

// Each row pairs a file name with the option and says whether the picture is decoded or the
// placeholder written. Both outcomes are checked by the exact console text and by the start of the
// C output.
TEST(DecodedTexturesInScenes, TheOptionAndTheExtensionSelectTheReader) {
    const Picture one{4, 4, std::vector<Rgba>(16, Rgba{255, 0, 0})};
    std::string blank;
    // Builds 1024 zero texels, ten to a line: the break comes before texels 10, 20 and so on up to
    // 1020, which leaves four on the last line. The last texel has no comma.
    for (int i = 0; i < 1024; ++i) blank += std::string(i % 10 == 0 && i ? "\n" : "") + (i < 1023 ? "0x0," : "0x0");
    blank += "};\n\n";
    struct Case {
        std::string name;
        Bytes bytes;
        bool modern;
        bool converted;
    };
    const Bytes png = image::png(one), tga = image::tga(one, false);
    const Case cases[] = {
        {"wall.png", png, false, false},
        {"wall.tga", tga, false, false},
        {"wall.jpg", png, false, false},
        {"wall.jpeg", png, false, false},
        {"wall.png", png, true, true},
        {"wall.tga", tga, true, true},
        {"wall.jpg", png, true, true},  // a PNG under a JPEG name still decodes
        {"wall.jpeg", png, true, true},
        {"wall.pngs", png, true, true},  // only three bytes count
        {"wall.gif", png, true, false},
        {"a.b.png", png, true, true},  // the extension after the last '.'
        {"abcdefghijklmnop.png", png, true, true},
        {"ABCDEFGHIJKLMNOP.PNG", png, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.modern ? " with -t" : " without -t"));
        MaterialRun run(c.modern);
        // The file is there even for the rows that are refused, so a refusal comes from the name
        // and the option and not from a missing file.
        run.image(c.name, c.bytes);
        run.convert(c.name);
        std::string upperName = c.name;
        // The warning shows the name with its first 16 characters in upper case, while the
        // Filename line keeps the scene's spelling. The refused names here have at most nine
        // characters, so the limit does not show in the expected text.
        for (std::size_t i = 0; i < upperName.size() && i < 16; ++i) {
            if (upperName[i] >= 'a' && upperName[i] <= 'z') upperName[i] = static_cast<char>(upperName[i] - 32);
        }
        const std::string trace = "Defining a Material:\nName:M\nFilename:" + c.name + "\n";
        const std::string output = run.h.output();
        if (c.converted) {
            EXPECT_EQ(run.h.console(), trace + "Dim:4,4\n");
            std::string texels;
            // Pure red is 31 in the top five bits, 0xf800, with bit 0 set as well: 0xf801. The 16
            // texels break after the tenth, giving lines of ten and six.
            for (int i = 0; i < 16; ++i) texels += std::string(i == 10 ? "\n" : "") + (i < 15 ? "0xf801," : "0xf801");
            const std::string array = kOpening + texels + "};\n\n";
            EXPECT_EQ(output.substr(0, array.size()), array);
        } else {
            // Without -t each of these is a picture that -t reads: the hint follows.
            const std::string hint = c.modern ? "" : "\nHint: -t converts PNG, TGA and JPEG textures\n";
            EXPECT_EQ(run.h.console(), trace + "\nWarning \"" + upperName + "\" is not a CEL or BMP image\n" + hint +
                                           "Dim:0,0\n");
            EXPECT_TRUE(testutil::sameText(output.substr(0, kOpening.size() + blank.size()), kOpening + blank));
        }
        // A refused texture is a warning and not an error: the walk goes on and the material is
        // counted, just as for a decoded one.
        EXPECT_EQ(run.h.st().walk.failed, false);
        EXPECT_EQ(run.h.st().registry.materialCount, 1);
    }
}

TEST(DecodedTexturesInScenes, FailuresStopTheWalk) {
    const Bytes good = image::png(wallPicture());
    struct Case {
        const char* what;
        Bytes bytes;  // empty: no file
        std::string message;
    };
    // The cut of 30 bytes is longer than a PNG's 12-byte end chunk, so it reaches into the data
    // before it. The message must name the length of the shortened file, good.size() - 30.
    const Case cases[] = {
        {"missing file", {}, "\nError \"WALL.PNG\" can't be located\n"},
        {"a BMP renamed .png", image::bmp(wallPicture()),
         "\nError \"WALL.PNG\" is wrong Ver.\n\nHint: the file is a BMP image by its bytes; it is read named .bmp\n"},
        {"truncated PNG", Bytes(good.begin(), good.end() - 30),
         "\nError \"WALL.PNG\" is wrong Ver.\n\nHint: the file is cut short at byte " +
             std::to_string(good.size() - 30) + ", before its picture ends\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MaterialRun run(true);
        if (!c.bytes.empty()) run.image("wall.png", c.bytes);
        // The second material shows whether the walk really stopped. Had it gone on, the console
        // would also name N and the count below would be 2.
        run.h.walk({scene::material("M", "wall.png"), scene::material("N", "later.bmp")});
        EXPECT_EQ(run.h.console(), "Defining a Material:\nName:M\nFilename:wall.png\n" + c.message +
                                       "Dim:0,0\n\n\n***Encountered an ERROR***\n");
        EXPECT_EQ(run.h.output(), kOpening);  // the array stays open; nothing after it
        EXPECT_EQ(run.h.st().walk.failed, true);
        // The material that failed is itself counted; N is not.
        EXPECT_EQ(run.h.st().registry.materialCount, 1);
    }
}

}  // namespace

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Moves on by one character after each match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// A picture that only -t reads gets one hint per run, after the first
// warning about such a picture; a quiet run keeps it with its warning.
TEST(DecodedTexturesInScenes, HintOncePerRunAfterTheFirstPictureThatTheOptionReads) {
    const std::string hint = "\nHint: -t converts PNG, TGA and JPEG textures\n";
    const Picture square{4, 4, std::vector<Rgba>(16, Rgba{255, 0, 0})};
    const auto warning = [](const char* name) {
        return std::string("\nWarning \"") + name + "\" is not a CEL or BMP image\n";
    };
    struct Case {
        std::vector<std::string> textures;
        std::vector<std::string> options;
        std::string quietConsole;  // the console with -q
    };
    // In the first row the GIF draws no hint because -t would not read it either. B.PNG is the
    // first that it would read, and the two after it get the warning alone.
    const std::vector<Case> cases = {
        {{"a.gif", "b.png", "c.JPEG", "d.tga"}, {}, warning("A.GIF") + warning("B.PNG") + hint + warning("C.JPEG") +
                                                       warning("D.TGA")},
        {{"a.jpg"}, {}, warning("A.JPG") + hint},
        {{"a.gif", "noextension"}, {}, warning("A.GIF") + warning("NOEXTENSION")},
        // With -t the pictures are read; only the other kinds are refused.
        {{"a.gif", "b.png"}, {"-t"}, warning("A.GIF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textures.front() + " ... " + std::to_string(c.options.size()));
        testutil::TempDir dir;
        std::vector<Chunk> chunks;
        for (std::size_t k = 0; k < c.textures.size(); ++k) {
            chunks.push_back(scene::material("M" + std::to_string(k), c.textures[k]));
            // All the files hold PNG bytes, even a.gif and noextension, so what is refused is
            // decided by the name.
            ASSERT_TRUE(scene::writeFile(dir.file(c.textures[k]), image::png(square)));
        }
        chunks.push_back(scene::keyframer());
        ASSERT_TRUE(scene::writeFile(dir.file("s.3ds"), scene::mainChunk({scene::editor(chunks)}).bytes()));
        for (const bool quiet : {false, true}) {
            std::vector<std::string> args = c.options;
            if (quiet) args.push_back("-q");
            // The bare file names rely on the program running in dir.path(), passed below.
            args.insert(args.end(), {"s.3ds", "s.c"});
            const testutil::RunResult r = testutil::runProcess(testutil::vorlaBinary(), args, dir.path());
            EXPECT_EQ(r.status, 0) << r.console;
            if (quiet) {
                EXPECT_EQ(r.console, c.quietConsole);
            } else {
                // Without -q the console carries other text as well, so only the number of hints
                // is compared: one for the first two rows, none for the others.
                EXPECT_EQ(occurrences(r.console, hint), occurrences(c.quietConsole, hint)) << r.console;
            }
        }
    }
}
