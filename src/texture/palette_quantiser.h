// The palette of a colour-indexed texture: at most 16 or 256 RGBA16 entries
// for a picture's 8-bit RGBA pixels, and each pixel's index into it.
//
// Pixels are taken at RGBA16 precision (5 bits a colour, alpha 1 bit). A
// picture with no more distinct texels than the palette has room for gets
// exactly those, in the order they first appear. Otherwise median cut
// (Heckbert, "Color image quantization for frame buffer display", 1982)
// splits the distinct texels, each weighted by its count, into boxes: the
// box with the widest side is cut across that side at its weighted median,
// until there are as many boxes as entries or none can be cut. Each box's
// weighted mean is an entry, and a few k-means (Lloyd) passes then move
// every texel to its nearest entry and every entry to its texels' mean. No
// dithering: each pixel takes its nearest entry. All of it is integer
// arithmetic with ties settled by order, so a picture gets the same palette
// on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorla {

struct QuantisedPicture {
    std::vector<uint16_t> palette;  // at most the room asked for, each an RGBA16 texel
    std::vector<uint8_t> indices;   // one per pixel
};

// `room` is taken as 1 to 256.
[[nodiscard]] QuantisedPicture quantisePicture(const uint8_t* rgba, std::size_t pixels, std::size_t room);

}  // namespace vorla
