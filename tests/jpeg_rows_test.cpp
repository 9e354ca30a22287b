// The JPEG row decoder against stb_image on files written by ImageMagick:
// baseline with each chroma subsampling, grey, progressive; then cut and
// damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "decoder_harness.h"
#include "image_builder.h"
#include "scene_builder.h"
#include "test_util.h"
#include "texture/picture_reader.h"
#include "texture/pixel_rows.h"
#include "texture_decode.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace {

using decoders::Bytes;
using decoders::Decoded;
using vorla::TextureStatus;

Decoded decodeJpeg(const Bytes& file) {
    return decoders::decodeAll(*vorla::makeJpegRows(), file);
}

// 37 x 29, a size that fills no whole block: smooth ramps crossed by hard
// coloured edges, where the decoders' IDCT and chroma upsampling differ most.
image::Picture testPicture() {
    image::Picture p{37, 29, {}};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const bool band = (x / 6 + y / 5) % 3 == 0;
            p.pixels.push_back({static_cast<uint8_t>(band ? 230 : x * 6), static_cast<uint8_t>(y * 8),
                                static_cast<uint8_t>(band ? 20 : 255 - x * 3)});
        }
    }
    return p;
}

struct JpegCase {
    const char* name;
    std::vector<std::string> options;
    bool progressive;
    // The last column of an odd-width picture with 2 x 1 chroma: libjpeg
    // interpolates it from the last two chroma samples, stb repeats the
    // last one, so the two differ there by up to 75 here (libjpeg nearer
    // the original).
    bool lastColumnApart;
};

// With the accurate integer IDCT and triangle-filter upsampling the two
// decoders differ by rounding only: at most 3 in any channel (mean 0.07
// with 4:2:0 chroma). The fast IDCT would make it 8, no upsampling filter 114.
constexpr int kLargestDifference = 3;

// Writes each case's JPEG with ImageMagick; empty when it is missing.
std::vector<Bytes> writeJpegs(const std::vector<JpegCase>& cases) {
    testutil::TempDir dir;
    if (!scene::writeFile(dir.file("in.bmp"), image::bmp(testPicture()))) return {};
    std::vector<Bytes> files;
    for (const JpegCase& c : cases) {
        std::vector<std::string> args{"@in.bmp"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("@out.jpg");
        if (!image::imageMagick(dir.path(), args)) return {};
        const std::string text = testutil::readFile(dir.file("out.jpg"));
        files.emplace_back(text.begin(), text.end());
    }
    return files;
}

const std::vector<JpegCase>& cases() {
    static const std::vector<JpegCase> all = {
        {"baseline 4:2:0", {"-quality", "85", "-sampling-factor", "2x2"}, false, false},
        {"baseline 4:2:2", {"-quality", "90", "-sampling-factor", "2x1"}, false, true},
        {"baseline 4:4:4", {"-quality", "95", "-sampling-factor", "1x1"}, false, false},
        {"grey", {"-quality", "90", "-colorspace", "Gray"}, false, false},
        {"progressive 4:2:0", {"-quality", "85", "-sampling-factor", "2x2", "-interlace", "JPEG"}, true, false},
        {"progressive 4:4:4", {"-quality", "95", "-sampling-factor", "1x1", "-interlace", "JPEG"}, true, false},
    };
    return all;
}

TEST(JpegRows, AsStbDecodesItWithinTheDecodersDifference) {
    const std::vector<Bytes> files = writeJpegs(cases());
    if (files.empty()) GTEST_SKIP() << "ImageMagick convert not available";
    for (std::size_t k = 0; k < files.size(); ++k) {
        const JpegCase& c = cases()[k];
        SCOPED_TRACE(c.name);
        int w = 0, h = 0, n = 0;
        stbi_uc* want = stbi_load_from_memory(files[k].data(), static_cast<int>(files[k].size()), &w, &h, &n, 4);
        ASSERT_NE(want, nullptr);
        const Decoded got = decodeJpeg(files[k]);
        ASSERT_EQ(got.open, TextureStatus::ok);
        EXPECT_EQ(got.info.width, 37u);
        EXPECT_EQ(got.info.height, 29u);
        EXPECT_FALSE(got.info.hasAlpha);
        EXPECT_EQ(got.info.readWhole, c.progressive);
        EXPECT_TRUE(got.complete);
        EXPECT_FALSE(got.readAfterEnd);
        int largest = 0;
        long total = 0;
        for (std::size_t i = 0; i < got.rgba.size() && i < static_cast<std::size_t>(w) * h * 4; ++i) {
            const int d = std::abs(got.rgba[i] - want[i]);
            if (c.lastColumnApart && (i / 4) % 37 == 36) continue;
            largest = std::max(largest, d);
            total += d;
        }
        stbi_image_free(want);
        EXPECT_LE(largest, kLargestDifference);
        EXPECT_GT(total, 0);  // the same decoder would not be a comparison
    }
}

// Every file cut short fails, the cut EOI marker included: the source
// never makes up the end of the data. A progressive file is read through
// its EOI before the first row, so it fails before giving any.
TEST(JpegRows, EveryCutFileFails) {
    const std::vector<Bytes> files = writeJpegs(cases());
    if (files.empty()) GTEST_SKIP() << "ImageMagick convert not available";
    for (std::size_t k : {std::size_t{0}, std::size_t{4}}) {
        SCOPED_TRACE(cases()[k].name);
        const Bytes& file = files[k];
        bool rowsThenFailure = false;
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            const Decoded d = decodeJpeg(cut);
            ASSERT_FALSE(d.complete) << "cut to " << n << " bytes";
            EXPECT_FALSE(d.readAfterEnd) << n;
            rowsThenFailure = rowsThenFailure || d.rowsGiven > 0;
        }
        EXPECT_EQ(rowsThenFailure, !cases()[k].progressive);
    }
}

std::size_t findMarker(const Bytes& file, uint8_t marker) {
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == marker) return i;
    }
    return file.size();
}

// A baseline file whose end marker is replaced by a segment cut short (a
// comment that announces 14 bytes and ends the file): every row decodes,
// and only the markers read after the last one show the damage. The call
// that gives the last row reads them, so it fails, and so does the picture.
TEST(JpegRows, EndMarkerReplacedByACutSegmentFails) {
    const std::vector<Bytes> files = writeJpegs(cases());
    if (files.empty()) GTEST_SKIP() << "ImageMagick convert not available";
    for (std::size_t k = 0; k < cases().size(); ++k) {
        if (cases()[k].progressive) continue;
        SCOPED_TRACE(cases()[k].name);
        Bytes file = files[k];
        ASSERT_GE(file.size(), 2u);
        ASSERT_EQ(file[file.size() - 2], 0xFF);
        ASSERT_EQ(file[file.size() - 1], 0xD9);
        EXPECT_TRUE(decodeJpeg(file).complete) << "the file as written";
        file.resize(file.size() - 2);
        for (uint8_t b : {0xFF, 0xFE, 0x00, 0x10}) file.push_back(b);
        const Decoded d = decodeJpeg(file);
        EXPECT_EQ(d.open, TextureStatus::ok);
        EXPECT_EQ(d.rowsGiven, d.info.height - 1) << "every row before the last";
        EXPECT_FALSE(d.complete);
        EXPECT_FALSE(d.readAfterEnd);
        const vorla::DecodedTexture texture = texdecode::decodeBytes(file, [](vorla::InputFile& f) {
            return vorla::decodePicture(f);
        });
        EXPECT_EQ(texture.status, TextureStatus::damaged);
    }
}

TEST(JpegRows, DamagedFilesFail) {
    const std::vector<Bytes> files = writeJpegs(cases());
    if (files.empty()) GTEST_SKIP() << "ImageMagick convert not available";
    const Bytes& file = files[0];
    const std::size_t sof = findMarker(file, 0xC0);
    const std::size_t sos = findMarker(file, 0xDA);
    ASSERT_LT(sos, file.size());
    struct Case {
        const char* name;
        std::size_t at;
        std::vector<uint8_t> bytes;
        TextureStatus open;
    } const damages[] = {
        {"not a JPEG", 0, {0x89, 'P'}, TextureStatus::wrongMagic},
        {"12-bit samples", sof + 4, {12}, TextureStatus::damaged},
        {"no components", sof + 9, {0}, TextureStatus::damaged},
        {"zero width", sof + 7, {0, 0}, TextureStatus::damaged},
        // An EOI marker in the middle of the scan: libjpeg only warns, and
        // would fill the rest with grey.
        {"end marker inside the scan", sos + (file.size() - sos) / 2, {0xFF, 0xD9}, TextureStatus::ok},
    };
    for (const Case& c : damages) {
        SCOPED_TRACE(c.name);
        Bytes damaged = file;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<std::ptrdiff_t>(c.at));
        const Decoded d = decodeJpeg(damaged);
        EXPECT_EQ(d.open, c.open);
        EXPECT_FALSE(d.complete);
        EXPECT_FALSE(d.readAfterEnd);
    }
    // Every byte inverted in turn: whatever libjpeg makes of it, no crash,
    // no leak (the sanitizer build) and no row after a failure.
    for (const std::size_t k : {std::size_t{0}, std::size_t{4}}) {
        for (std::size_t i = 0; i < files[k].size(); ++i) {
            Bytes damaged = files[k];
            damaged[i] ^= 0xFF;
            EXPECT_FALSE(decodeJpeg(damaged).readAfterEnd) << i;
        }
    }
}

}  // namespace
