// Diffuse colour and transparency of a material, decoded from the bodies of
// its 0xA020 and 0xA050 chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "reader/colour_chunks.h"
#include "scene_builder.h"

namespace {

using scene::Bytes;
using scene::Chunk;
using vorla::ColourRgb;

// Builds material chunk bodies in memory and passes them to diffuseColour and transparencyAlpha,
// with no file or converter run involved. Small functions make single sub-chunks, body joins them,
// and the tables pair such a body with the expected colour or alpha. The cases cover rounding,
// clamping, which of several sub-chunks counts, and damaged or cut lengths.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The id picks the meaning of the same three bytes: 0x0011 is the plain colour and 0x0012 the
// gamma one.
Chunk bytes24(uint16_t id, uint8_t r, uint8_t g, uint8_t b) { return Chunk(id, Bytes{r, g, b}); }
// Three floats make a payload of 12 bytes, under id 0x0010 for plain or 0x0013 for gamma. A
// payload of 11 bytes is too short and is passed over.
Chunk floats(uint16_t id, float r, float g, float b) {
    Bytes p;
    scene::putF32(p, r);
    scene::putF32(p, g);
    scene::putF32(p, b);
    return Chunk(id, p);
}
Chunk percent(uint16_t value) {
    Bytes p;
    scene::putU16(p, value);
    return Chunk(0x0030, p);
}
Chunk fraction(float value) {
    Bytes p;
    scene::putF32(p, value);
    return Chunk(0x0031, p);
}
// The sub-chunks follow one another with their headers, but the header of the enclosing material
// chunk is not included.
Bytes body(const std::vector<Chunk>& subs) {
    Bytes out;
    for (const Chunk& c : subs) c.appendTo(out);
    return out;
}

// Colours are compared as text, so a failure prints the three components.
std::string show(ColourRgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The first complete plain colour wins wherever it stands; without one the first gamma colour is
// used, and without either the grey. Floats are scaled by 255 with halves rounded up: 0.5 gives
// 127.5 and so 128, while 127.4 / 255 gives 127. A length below the 6-byte header, or beyond the
// body, ends the scan but keeps a gamma colour already found.
TEST(ColourChunks, DiffuseColourOfEachKind) {
    const struct {
        const char* what;
        std::vector<Chunk> subs;
        ColourRgb expected;
    } cases[] = {
        {"24-bit", {bytes24(0x0011, 10, 20, 30)}, {10, 20, 30}},
        {"float, halves up", {floats(0x0010, 0.0f, 0.5f, 1.0f)}, {0, 128, 255}},
        {"float just below a half", {floats(0x0010, 0.2f, 127.4f / 255.0f, 1.0f / 255.0f)}, {51, 127, 1}},
        {"float clamped, NaN is 0", {floats(0x0010, -1.0f, 2.0f, kNaN)}, {0, 255, 0}},
        {"gamma 24-bit alone", {bytes24(0x0012, 1, 2, 3)}, {1, 2, 3}},
        {"gamma float alone", {floats(0x0013, 1.0f, 0.0f, 0.5f)}, {255, 0, 128}},
        {"plain after gamma wins", {bytes24(0x0012, 1, 2, 3), bytes24(0x0011, 4, 5, 6)}, {4, 5, 6}},
        {"plain float after gamma wins", {bytes24(0x0012, 1, 2, 3), floats(0x0010, 1, 1, 1)}, {255, 255, 255}},
        {"first plain wins", {bytes24(0x0011, 4, 5, 6), floats(0x0010, 1, 1, 1)}, {4, 5, 6}},
        {"first gamma wins", {floats(0x0013, 0, 0, 0), bytes24(0x0012, 7, 8, 9)}, {0, 0, 0}},
        {"other sub-chunks passed over", {percent(50), Chunk(0x0100, Bytes{9}), bytes24(0x0011, 4, 5, 6)}, {4, 5, 6}},
        {"short payload passed over", {Chunk(0x0011, Bytes{1, 2}), bytes24(0x0012, 7, 8, 9)}, {7, 8, 9}},
        {"short float payload passed over", {Chunk(0x0010, Bytes(11, 0)), bytes24(0x0011, 4, 5, 6)}, {4, 5, 6}},
        {"no colour sub-chunk", {percent(0)}, vorla::kMidGrey},
        {"empty body", {}, vorla::kMidGrey},
        {"length below the header ends the scan", {Chunk(0x0100).withLength(5), bytes24(0x0011, 4, 5, 6)},
         vorla::kMidGrey},
        {"length past the body ends the scan", {bytes24(0x0012, 7, 8, 9), bytes24(0x0011, 4, 5, 6).withLength(10)},
         {7, 8, 9}},
    };
    for (const auto& c : cases) {
        const Bytes b = body(c.subs);
        EXPECT_EQ(show(vorla::diffuseColour(b.data(), b.size())), show(c.expected)) << c.what;
    }
    // The length is not zero here, so the null pointer itself has to be noticed.
    EXPECT_EQ(show(vorla::diffuseColour(nullptr, 12)), show(vorla::kMidGrey));
}

// Alpha is 255 x (1 - transparency) with halves rounded up: 50 % gives 127.5 and so 128. Values
// outside the range are clamped, so 65535 % counts as 100 %. Of a percentage and a fraction, the
// one that comes first decides.
TEST(ColourChunks, TransparencyGivesAlpha) {
    const struct {
        const char* what;
        std::vector<Chunk> subs;
        int alpha;
    } cases[] = {
        {"0 %", {percent(0)}, 255},
        {"50 %, halves up", {percent(50)}, 128},
        {"30 %: 178.5", {percent(30)}, 179},
        {"100 %", {percent(100)}, 0},
        {"above 100 %", {percent(65535)}, 0},
        {"fraction 0", {fraction(0.0f)}, 255},
        {"fraction 0.5", {fraction(0.5f)}, 128},
        {"fraction 1", {fraction(1.0f)}, 0},
        // 0.3f is a little above 0.3: 255 x (1 - 0.3f) is 178.49999..., not 178.5.
        {"fraction 0.3f", {fraction(0.3f)}, 178},
        {"fraction below the smallest step", {fraction(1e-30f)}, 255},
        {"fraction clamped", {fraction(-0.5f)}, 255},
        {"fraction clamped above", {fraction(2.0f)}, 0},
        {"fraction NaN", {fraction(kNaN)}, 255},
        {"first percentage wins", {fraction(1.0f), percent(0)}, 0},
        {"short payload passed over", {Chunk(0x0030, Bytes{50}), fraction(0.5f)}, 128},
        {"colour sub-chunks passed over", {bytes24(0x0011, 1, 2, 3), percent(100)}, 0},
        {"no percentage: opaque", {bytes24(0x0011, 1, 2, 3)}, 255},
        {"empty body: opaque", {}, 255},
        {"bad length: opaque", {percent(100).withLength(2)}, 255},
    };
    for (const auto& c : cases) {
        const Bytes b = body(c.subs);
        EXPECT_EQ(static_cast<int>(vorla::transparencyAlpha(b.data(), b.size())), c.alpha) << c.what;
    }
}

// Every cut of a body ends in a defined result: the colour of the sub-chunks
// that are complete, grey when none is.
TEST(ColourChunks, EveryTruncationIsSafe) {
    // The sub-chunks take 9, 9 and 18 bytes, 36 in all. Cuts of 0 to 17 bytes expect grey, 18 to
    // 35 the gamma colour, and the whole body the plain float colour.
    const Bytes b = body({Chunk(0x0100, Bytes{1, 2, 3}), bytes24(0x0012, 7, 8, 9), floats(0x0010, 1, 0, 1)});
    const std::size_t gammaEnd = 9 + 9, plainEnd = b.size();
    for (std::size_t n = 0; n <= b.size(); ++n) {
        // The copy holds exactly n bytes, so a read past the cut would leave the vector instead of
        // finding the rest of the body.
        const Bytes cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
        const ColourRgb expected = n == plainEnd ? ColourRgb{255, 0, 255}
                                   : n >= gammaEnd ? ColourRgb{7, 8, 9}
                                                   : vorla::kMidGrey;
        EXPECT_EQ(show(vorla::diffuseColour(cut.data(), cut.size())), show(expected)) << n << " bytes";
        // The body has no percentage sub-chunk, so the result is opaque at every length.
        EXPECT_EQ(static_cast<int>(vorla::transparencyAlpha(cut.data(), cut.size())), 255) << n << " bytes";
    }
}

}  // namespace
