// A material's diffuse colour (chunk 0xA020) and transparency (chunk 0xA050),
// decoded from the bytes of the chunk's body. Both bodies are sequences of
// sub-chunks, each a 6-byte header (u16 id, u32 length counting the header)
// and its payload, little-endian:
//
//   0x0010  three floats, 0..1      (colour)
//   0x0011  three bytes r, g, b     (colour, 24-bit)
//   0x0012  as 0x0011, gamma-corrected
//   0x0013  as 0x0010, gamma-corrected
//   0x0030  u16 percentage, 0..100  (transparency)
//   0x0031  float fraction, 0..1    (transparency; 0.5 is 50 %)
//
// Nothing here keeps state or reads a file: the caller hands over the body.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/colour.h"
#include "common/input.h"
#include "gfx/material_state.h"

namespace vorla {

// One sub-chunk of a body: its id and its payload, which lies inside the body.
struct SubChunk {
    uint16_t id;
    const uint8_t* payload;
    std::size_t size;
};

// Walks the sub-chunks of a body; next() is false at its end or at the
// first header that does not fit (complete() tells the two apart). Every
// payload it hands out lies inside the body.
class SubChunks {
public:
    static constexpr std::size_t kHeaderBytes = 6;
    SubChunks(const uint8_t* body, std::size_t size) : body_(body), size_(body == nullptr ? 0 : size) {}
    [[nodiscard]] bool next(SubChunk& chunk) {
        if (size_ - at_ < kHeaderBytes) return false;
        const uint8_t* header = body_ + at_;
        const uint32_t length = loadU32(header + 2);
        if (length < kHeaderBytes || length > size_ - at_) return false;
        chunk = SubChunk{loadU16(header), header + kHeaderBytes, length - kHeaderBytes};
        at_ += length;
        return true;
    }
    // The walk has reached the body's end exactly: no header was cut.
    bool complete() const { return at_ == size_; }

private:
    const uint8_t* body_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// What a colour sub-chunk holds: 24-bit (0x0011, gamma-corrected 0x0012)
// or float (0x0010, gamma-corrected 0x0013) components, a payload too short
// for them, or none of the kinds asked for.
enum class ColourPayload : uint8_t { none, bytes, floats, tooShort };
[[nodiscard]] ColourPayload colourPayload(const SubChunk& c, bool gammaCorrected);

// A material without a colour chunk (or without a usable colour in it).
constexpr ColourRgb kMidGrey{kMidGreyLevel, kMidGreyLevel, kMidGreyLevel};

// The colour of a 0xA020 body. The first plain colour sub-chunk (0x0010 or
// 0x0011) wins; without one the first gamma-corrected one (0x0012 or
// 0x0013); without either, mid grey. A sub-chunk whose payload is too short
// for its kind is passed over; one whose length is below 6 or reaches past
// the body ends the scan there.
ColourRgb diffuseColour(const uint8_t* body, std::size_t size);

// The opacity of a 0xA050 body as an alpha 0..255: the first percentage
// sub-chunk (0x0030 or 0x0031) with a payload long enough for its kind
// counts; without one the material is opaque (255). Sub-chunks are walked
// as in diffuseColour.
uint8_t transparencyAlpha(const uint8_t* body, std::size_t size);

// A colour component 0..1 as a byte: clamped to [0, 1] (NaN is 0), then
// x * 255 rounded to nearest, halves up. Exact for every float: the product
// and the added half are exact in double precision.
uint8_t colourByte(float component);

// Alpha = 255 x (1 - transparency), rounded to nearest with halves up, for
// a transparency in percent (above 100 counts as 100) or as a fraction
// (clamped to [0, 1], NaN is 0, so opaque).
uint8_t alphaFromPercent(uint16_t percent);
uint8_t alphaFromFraction(float fraction);

}  // namespace vorla
