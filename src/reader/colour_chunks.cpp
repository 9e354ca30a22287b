// Colour and percentage sub-chunks of a material entry.
#include "reader/colour_chunks.h"

#include <cmath>

#include "common/input.h"
#include "reader/chunk_ids.h"

namespace vorla {

namespace {

// The colour of one sub-chunk of the plain or the gamma-corrected kinds;
// false when it is of another kind or too short for its own.
[[nodiscard]] bool colourOf(const SubChunk& c, bool gammaCorrected, ColourRgb& out) {
    switch (colourPayload(c, gammaCorrected)) {
    case ColourPayload::bytes: out = ColourRgb{c.payload[0], c.payload[1], c.payload[2]}; return true;
    case ColourPayload::floats:
        out = ColourRgb{colourByte(loadF32(c.payload)), colourByte(loadF32(c.payload + 4)),
                        colourByte(loadF32(c.payload + 8))};
        return true;
    case ColourPayload::none:
    case ColourPayload::tooShort: break;
    }
    return false;
}

}  // namespace

ColourPayload colourPayload(const SubChunk& c, bool gammaCorrected) {
    const uint16_t bytesId = gammaCorrected ? chunk_id::kColour24Gamma : chunk_id::kColour24;
    const uint16_t floatsId = gammaCorrected ? chunk_id::kColourFloatGamma : chunk_id::kColourFloat;
    if (c.id == bytesId) return c.size < 3 ? ColourPayload::tooShort : ColourPayload::bytes;
    if (c.id == floatsId) return c.size < 12 ? ColourPayload::tooShort : ColourPayload::floats;
    return ColourPayload::none;
}

uint8_t colourByte(float component) {
    if (!(component > 0.0f)) return 0;  // NaN too
    if (component >= 1.0f) return 255;
    // component * 255 has at most 32 significant bits and is below 255:
    // exact in a double, and so is the added half.
    return static_cast<uint8_t>(std::floor(static_cast<double>(component) * 255.0 + 0.5));
}

uint8_t alphaFromPercent(uint16_t percent) {
    const unsigned p = percent > 100 ? 100u : percent;
    return static_cast<uint8_t>((255u * (100u - p) + 50u) / 100u);
}

uint8_t alphaFromFraction(float fraction) {
    if (!(fraction > 0.0f)) return 255;  // NaN too
    if (fraction >= 1.0f) return 0;
    // 255 * fraction is exact in a double (at most 32 significant bits);
    // 255.5 minus it is exact when it is at least 0.5 and otherwise stays
    // above 255, so the floor is 255 x (1 - fraction) rounded halves up.
    return static_cast<uint8_t>(std::floor(255.5 - static_cast<double>(fraction) * 255.0));
}

ColourRgb diffuseColour(const uint8_t* body, std::size_t size) {
    SubChunks chunks(body, size);
    SubChunk c{};
    ColourRgb gamma = kMidGrey;
    bool haveGamma = false;
    while (chunks.next(c)) {
        ColourRgb plain{};
        if (colourOf(c, false, plain)) return plain;
        if (!haveGamma) haveGamma = colourOf(c, true, gamma);
    }
    return haveGamma ? gamma : kMidGrey;
}

uint8_t transparencyAlpha(const uint8_t* body, std::size_t size) {
    SubChunks chunks(body, size);
    SubChunk c{};
    while (chunks.next(c)) {
        if (c.id == chunk_id::kPercentInt && c.size >= 2) return alphaFromPercent(loadU16(c.payload));
        if (c.id == chunk_id::kPercentFloat && c.size >= 4) return alphaFromFraction(loadF32(c.payload));
    }
    return 255;
}

}  // namespace vorla
