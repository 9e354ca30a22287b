// The -t picture decoder on bytes in memory (PNG and JPEG through the row
// decoders, TGA through stb_image): texel values, row order, the alpha rule
// per kind of file, the cause of each failure, the size bound, and pictures
// written by ImageMagick.
#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <vector>

#include "image_builder.h"
#include "scene_builder.h"
#include "test_util.h"
#include "texture/picture_reader.h"
#include "texture/texture_builder.h"
#include "texture/texture_decoders.h"
#include "texture_decode.h"

namespace {

using image::Picture;
using image::PngKind;
using image::PngOptions;
using image::Rgba;
using scene::Bytes;

using vorla::DecodedTexture;
using vorla::TextureStatus;

DecodedTexture decodePicture(const Bytes& bytes) {
    return texdecode::decodeBytes(bytes, [](vorla::InputFile& f) { return vorla::decodePicture(f); });
}

// A picture with each pixel repeated fx times across and each row fy times:
// the pictures below are enlarged to sizes the texture memory takes as they
// are, so that their texels show the texel rule alone.
Picture blocks(const Picture& p, int fx, int fy) {
    Picture out{p.width * fx, p.height * fy, {}};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(p.pixels[(y / fy) * p.width + x / fx]);
    return out;
}
// The array of such a picture from the texels of the original's pixels,
// bottom row first.
std::string blockTexels(const std::vector<std::string>& bottomUp, int width, int fx, int fy) {
    std::vector<std::string> texels;
    for (std::size_t row = 0; row < bottomUp.size() / width; ++row)
        for (int r = 0; r < fy; ++r)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < fx; ++c) texels.push_back(bottomUp[row * width + x]);
    std::string text;
    for (std::size_t i = 0; i < texels.size(); ++i) {
        text += (i % 10 == 0 && i ? "\n" : "") + texels[i] + (i + 1 < texels.size() ? "," : "");
    }
    return text + "};\n\n";
}

// Top row: red, green, blue, black; bottom row: white, a grey below 8, mid
// grey, green; written 4 x 4.
Picture colourPicture() {
    return blocks({4, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}, {255, 255, 255}, {7, 7, 7}, {128, 128, 128},
                          {0, 255, 0}}},
                  1, 2);
}
// Its array: bottom row first, the grey below 8 and black as 0x0.
const std::string kColourTexels =
    blockTexels({"0xffff", "0x0", "0x8421", "0x7c1", "0xf801", "0x7c1", "0x3f", "0x0"}, 4, 1, 2);

// Alphas on both sides of 128, black opaque, green fully transparent.
Picture alphaPicture() {
    return blocks({2, 2, {{255, 0, 0, 127}, {0, 0, 0, 255}, {255, 255, 255, 128}, {0, 255, 0, 0}}}, 2, 2);
}
const std::string kAlphaTexels = blockTexels({"0xffff", "0x7c0", "0xf800", "0x1"}, 2, 2, 2);

TEST(DecodedTexel, ComponentsAndAlphaBit) {
    struct Case {
        Rgba pixel;
        bool hasAlpha;
        uint16_t texel;
    };
    const Case cases[] = {
        // Without an alpha channel: 0 only when all three fall to 0.
        {{255, 255, 255}, false, 0xffff},
        {{0, 0, 0}, false, 0x0},
        {{7, 7, 7}, false, 0x0},
        {{8, 0, 0}, false, 0x801},
        {{0, 8, 0}, false, 0x41},
        {{0, 0, 8}, false, 0x3},
        {{255, 0, 0}, false, 0xf801},
        {{0, 255, 0}, false, 0x7c1},
        {{0, 0, 255}, false, 0x3f},
        {{128, 128, 128}, false, 0x8421},
        {{7, 7, 7, 0}, false, 0x0},      // an alpha value without a channel is not looked at
        {{8, 0, 0, 0}, false, 0x801},
        // With an alpha channel: alpha at least 128.
        {{0, 0, 0, 255}, true, 0x1},
        {{0, 0, 0, 128}, true, 0x1},
        {{255, 255, 255, 127}, true, 0xfffe},
        {{255, 255, 255, 0}, true, 0xfffe},
        {{128, 128, 128, 200}, true, 0x8421},
        {{7, 7, 7, 127}, true, 0x0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pixel.r) << "," << int(c.pixel.g) << "," << int(c.pixel.b) << ","
                                        << int(c.pixel.a) << (c.hasAlpha ? " alpha" : ""));
        EXPECT_EQ(vorla::decodedTexel(c.pixel.r, c.pixel.g, c.pixel.b, c.pixel.a, c.hasAlpha), c.texel);
    }
}

struct FileCase {
    const char* what;
    Bytes bytes;
    uint16_t width, height;
    std::string texels;
};

void expectConverted(const FileCase& c) {
    SCOPED_TRACE(c.what);
    const DecodedTexture d = decodePicture(c.bytes);
    ASSERT_EQ(d.status, TextureStatus::ok);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.texture.texels, image::texelValues(c.texels));
}

TEST(PictureReader, PicturesWithoutAlphaFollowTheBlackRule) {
    const Picture p = colourPicture();
    const PngOptions paletted = image::pngPalette(p.pixels, false);
    const Picture grey = blocks({4, 1, {{0, 0, 0}, {7, 7, 7}, {8, 8, 8}, {255, 255, 255}}}, 1, 4);
    PngOptions split = image::pngKind(PngKind::rgb);
    split.emptyDataChunkFirst = true;
    const FileCase cases[] = {
        {"PNG RGB", image::png(p), 4, 4, kColourTexels},
        {"PNG paletted without transparency", image::png(p, paletted), 4, 4, kColourTexels},
        {"TGA 24-bit bottom-up", image::tga(p, false), 4, 4, kColourTexels},
        {"TGA 24-bit top-down", image::tga(p, false, true), 4, 4, kColourTexels},
        {"PNG with an empty data chunk first", image::png(p, split), 4, 4, kColourTexels},
        {"PNG grey", image::png(grey, image::pngKind(PngKind::grey)), 4, 4,
         blockTexels({"0x0", "0x0", "0x843", "0xffff"}, 4, 1, 4)},
        // The content decides among the three kinds.
        {"TGA named .png", image::tga(p, false), 4, 4, kColourTexels},
        {"PNG named .jpg", image::png(p), 4, 4, kColourTexels},
    };
    for (const FileCase& c : cases) expectConverted(c);
}

TEST(PictureReader, PicturesWithAlphaUseTheAlphaBit) {
    const Picture p = alphaPicture();
    const PngOptions paletted = image::pngPalette(p.pixels, true);
    // Grey with alpha: 255/128, 0/255 on top, 255/128, 8/127 below.
    const Picture grey = blocks({2, 2, {{255, 255, 255, 128}, {0, 0, 0, 255}, {255, 255, 255, 127}, {8, 8, 8, 127}}}, 2, 2);
    // An opaque RGBA picture still has its channel: black becomes 0x1.
    const Picture opaque = blocks({2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}}, 2, 4);
    // A colour key: (10, 20, 30) is transparent, black is opaque.
    const Picture keyed = blocks({2, 1, {{10, 20, 30}, {0, 0, 0}}}, 2, 4);
    const PngOptions key = image::pngColourKey({10, 20, 30});
    const FileCase cases[] = {
        {"PNG RGBA", image::png(p, image::pngKind(PngKind::rgba)), 4, 4, kAlphaTexels},
        {"PNG paletted with transparency", image::png(p, paletted), 4, 4, kAlphaTexels},
        {"TGA 32-bit bottom-up", image::tga(p, true), 4, 4, kAlphaTexels},
        {"TGA 32-bit top-down", image::tga(p, true, true), 4, 4, kAlphaTexels},
        {"PNG grey with alpha", image::png(grey, image::pngKind(PngKind::greyAlpha)), 4, 4,
         blockTexels({"0xfffe", "0x842", "0xffff", "0x1"}, 2, 2, 2)},
        {"PNG RGBA all opaque", image::png(opaque, image::pngKind(PngKind::rgba)), 4, 4,
         blockTexels({"0x1", "0xffff"}, 2, 2, 4)},
        {"PNG RGB with a colour key", image::png(keyed, key), 4, 4, blockTexels({"0x886", "0x1"}, 2, 2, 4)},
    };
    for (const FileCase& c : cases) expectConverted(c);
}

// Resampled pictures: the decoders give rows from the top and the array
// begins with the bottom one, while the BMP reader resamples from the bottom.
// The same picture gives the BMP's array byte for byte, at sizes that shrink
// and enlarge each side by uneven factors.
TEST(PictureReader, ResampledAsItsBitmap) {
    struct Size {
        int width, height;
    } const sizes[] = {{37, 29}, {300, 7}, {3, 200}, {1, 1}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        Picture p{s.width, s.height, {}};
        uint32_t seed = 12345;
        for (int i = 0; i < s.width * s.height; ++i) {
            seed = seed * 1664525u + 1013904223u;
            p.pixels.push_back({static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                                static_cast<uint8_t>(seed >> 8)});
        }
        const DecodedTexture png = decodePicture(image::png(p));
        const DecodedTexture bmp = texdecode::decodeBytes(image::bmp(p), [](vorla::InputFile& f) { return vorla::decodeBmp(f); });
        ASSERT_EQ(png.status, TextureStatus::ok);
        ASSERT_EQ(bmp.status, TextureStatus::ok);
        EXPECT_EQ(png.width, static_cast<uint32_t>(s.width));
        EXPECT_EQ(png.height, static_cast<uint32_t>(s.height));
        EXPECT_EQ(png.texture.size.width, bmp.texture.size.width);
        EXPECT_EQ(png.texture.size.height, bmp.texture.size.height);
        EXPECT_EQ(png.texture.texels, bmp.texture.texels);
    }
}

TEST(PictureReader, FailuresNameTheirCause) {
    const Bytes good = image::png(colourPicture());
    const Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    const Bytes tga = image::tga(colourPicture(), false);
    const Bytes tgaCutInLastRow(tga.begin(), tga.end() - 2);
    const Bytes tgaFirstRowOnly(tga.begin(), tga.end() - 3 * 12);
    struct Case {
        const char* what;
        Bytes bytes;
        TextureStatus status;
    };
    const Case cases[] = {
        // A BMP is decoded only when the BMP decoder hands it over.
        {"BMP", image::bmp(colourPicture()), TextureStatus::wrongMagic},
        {"PNG cut inside its pixel data", truncated, TextureStatus::damaged},
        {"PNG signature only", Bytes(good.begin(), good.begin() + 8), TextureStatus::damaged},
        {"empty file", {}, TextureStatus::wrongMagic},
        {"TGA cut inside its last row", tgaCutInLastRow, TextureStatus::damaged},
        {"TGA with its first row only", tgaFirstRowOnly, TextureStatus::damaged},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, TextureStatus::wrongMagic},
    };
    for (const Case& c : cases) {
        const DecodedTexture d = decodePicture(c.bytes);
        EXPECT_EQ(d.status, c.status) << c.what;
        EXPECT_TRUE(d.texture.texels.empty()) << c.what;
    }
    // Handed over by the BMP decoder, only a bitmap is taken.
    const auto bitmap = [](vorla::InputFile& f) { return vorla::decodePicture(f, true); };
    EXPECT_EQ(texdecode::decodeBytes(good, bitmap).status, TextureStatus::wrongMagic);
    EXPECT_EQ(texdecode::decodeBytes(image::bmp(colourPicture()), bitmap).status, TextureStatus::ok);
}

// Streamed pictures have no pixel bound below the side limit; pictures read
// whole (interlaced PNG, progressive JPEG, TGA) stop at 16,000,000 pixels.
// Headers alone show the rule: a picture within it that has no data fails
// as damaged, one beyond it is refused with its size before any decoding.
TEST(PictureReader, SizeBound) {
    struct Case {
        const char* what;
        Bytes bytes;
        TextureStatus status;
        uint32_t width, height;  // declared, for tooLarge
    } const cases[] = {
        {"interlaced PNG of 16,000,000 pixels", image::pngHeaderOnly(4000, 4000, true), TextureStatus::damaged, 0, 0},
        {"interlaced PNG of one row more", image::pngHeaderOnly(4000, 4001, true), TextureStatus::tooLarge, 4000, 4001},
        {"PNG at the side limit", image::pngHeaderOnly(65535, 65535, false), TextureStatus::damaged, 0, 0},
        {"PNG wider than the side limit", image::pngHeaderOnly(65536, 1, false), TextureStatus::tooLarge, 65536, 1},
        {"progressive JPEG of 16,000,000 pixels", image::jpegHeaderOnly(4000, 4000, true), TextureStatus::damaged, 0,
         0},
        {"progressive JPEG of one column more", image::jpegHeaderOnly(4001, 4000, true), TextureStatus::tooLarge, 4001,
         4000},
        {"baseline JPEG at the side limit", image::jpegHeaderOnly(65535, 65535, false), TextureStatus::damaged, 0, 0},
        {"TGA of one column more", image::tgaHeaderOnly(4001, 4000), TextureStatus::tooLarge, 4001, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedTexture d = decodePicture(c.bytes);
        EXPECT_EQ(d.status, c.status);
        if (c.status == TextureStatus::tooLarge) {
            EXPECT_EQ(d.width, c.width);
            EXPECT_EQ(d.height, c.height);
        }
        EXPECT_TRUE(d.texture.texels.empty());
    }
}

// A streamed picture larger than the old whole-picture bound converts, in
// memory that does not grow with it: 4,096 x 4,096 1-bit grey, written as
// 32 x 32. Then data that inflates to far more than its picture needs: 1 GiB
// of zeros behind a 4 x 4 header. libpng takes the rows it needs and counts
// the rest as a warning (extra compressed data), so the picture converts,
// and nothing holds the excess.
TEST(PictureReader, LargePicturesInFlatMemory) {
    Picture p{4096, 4096, std::vector<Rgba>(4096u * 4096u, Rgba{0, 0, 0})};
    for (int x = 0; x < 4096; ++x) p.pixels[static_cast<std::size_t>(x)] = Rgba{255, 255, 255};  // the top row
    Bytes file = image::png(p, image::pngKind(PngKind::grey, 1));
    p = Picture{};
    const DecodedTexture largest = decodePicture(file);
    EXPECT_EQ(largest.status, TextureStatus::ok);
    EXPECT_EQ(largest.width, 4096u);
    EXPECT_EQ(largest.height, 4096u);
    // The top row is one 128th of the last written row's first texel rows:
    // (255 x 4096 x 1 + 64) / (128 x 4096) rounds to 2, below one 5-bit step,
    // so every texel is 0x0.
    EXPECT_EQ(largest.texture.size.width, 32u);
    EXPECT_EQ(largest.texture.size.height, 32u);
    EXPECT_EQ(largest.texture.texels, std::vector<uint16_t>(1024, 0));

    const std::vector<uint16_t> zeros(16, 0);
    EXPECT_EQ(decodePicture(image::pngWithData(4, 4, 0, image::zlibZeros(4 * 5))).texture.texels, zeros);
    file = image::pngWithData(4, 4, 0, image::zlibZeros(1ull << 30));
    const DecodedTexture bomb = decodePicture(file);
    file = Bytes{};
    EXPECT_EQ(bomb.status, TextureStatus::ok);
    EXPECT_EQ(bomb.texture.texels, zeros);
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 768 * 1024) << "peak resident kilobytes";
}

TEST(PictureReader, PicturesWrittenByImageMagick) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.bmp"), image::bmp(colourPicture())));
    if (!image::imageMagick(dir.path(), {"@in.bmp", "PNG24:@out.png"})) GTEST_SKIP() << "ImageMagick convert not available";
    const auto fileBytes = [&dir](const char* name) {
        const std::string bytes = testutil::readFile(dir.file(name));
        return Bytes(bytes.begin(), bytes.end());
    };
    // ImageMagick 6 marks a TGA's row order correctly only when told the
    // orientation (otherwise it stores the top row first under the
    // bottom-left flag); with it, stored top row first, plain and
    // run-length encoded.
    ASSERT_TRUE(image::imageMagick(dir.path(), {"@in.bmp", "-orient", "top-left", "@out.tga"}));
    ASSERT_TRUE(image::imageMagick(dir.path(), {"@in.bmp", "-orient", "top-left", "-compress", "RLE", "@rle.tga"}));
    for (const char* name : {"out.png", "rle.tga"}) {
        SCOPED_TRACE(name);
        const DecodedTexture d = decodePicture(fileBytes(name));
        EXPECT_EQ(d.status, TextureStatus::ok);
        EXPECT_EQ(d.texture.texels, image::texelValues(kColourTexels));
    }
}

TEST(PictureReader, JpegAtTopQualityWithinOneStep) {
    // 16 x 16: four flat 8 x 8 blocks, one of them a dark colour.
    const Rgba block[4] = {{200, 40, 40}, {40, 200, 40}, {24, 24, 160}, {220, 220, 220}};
    Picture p{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) p.pixels.push_back(block[(y / 8) * 2 + x / 8]);
    }
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.png"), image::png(p)));
    if (!image::imageMagick(dir.path(), {"@in.png", "-quality", "100", "@photo.jpg"})) {
        GTEST_SKIP() << "ImageMagick convert not available";
    }
    const std::string jpeg = testutil::readFile(dir.file("photo.jpg"));
    const DecodedTexture run = decodePicture(Bytes(jpeg.begin(), jpeg.end()));
    ASSERT_EQ(run.status, TextureStatus::ok);
    EXPECT_EQ(run.width, 16u);
    EXPECT_EQ(run.height, 16u);
    const std::vector<uint16_t>& texels = run.texture.texels;
    ASSERT_EQ(texels.size(), 256u);
    auto near = [](int got, int want) { return got - want <= 1 && want - got <= 1; };
    for (int i = 0; i < 256; ++i) {
        const int x = i % 16, y = 15 - i / 16;  // bottom row first
        const Rgba& want = p.at(x, y);
        const uint16_t t = texels[static_cast<std::size_t>(i)];
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " texel 0x" << std::hex << t);
        EXPECT_TRUE(near(t >> 11, want.r >> 3));
        EXPECT_TRUE(near((t >> 6) & 31, want.g >> 3));
        EXPECT_TRUE(near((t >> 1) & 31, want.b >> 3));
        EXPECT_EQ(t & 1, 1);  // no alpha channel, and no colour falls to black
    }
}

}  // namespace
