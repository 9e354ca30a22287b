// The texel format -f:auto picks for a picture: the one that keeps the most
// of it in the texture memory. Only three traits of the decoded picture
// count, gathered over its 8-bit RGBA pixels as they stream by:
//   - grey: R = G = B in every pixel;
//   - its alpha: 255 everywhere, only 0 or 255, or other values too;
//   - how many distinct texels it has at RGBA16 precision (5 bits a colour,
//     alpha 1 bit), counted up to 257.
// The rules, in order:
//   grey, opaque               I8 when it fits 4,096 texels, else I4
//   grey, alpha only 0 or 255  IA8 when it fits 4,096, else IA4
//   grey, other alpha          IA16 when it fits 2,048, else IA8
//   at most 16 distinct texels CI4
//   at most 256                CI8 (exact at RGBA16 precision, half the bytes)
//   other alpha values         RGBA32 when it fits 1,024, else RGBA16
//   any other                  RGBA16
// "Fits" is the picture's size rounded to powers of two (texture_size.h)
// holding at most that many texels, so that nothing is halved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/texture_format.h"

namespace vorla {

enum class PictureAlpha : uint8_t { opaque, binary, full };

struct PictureTraits {
    bool grey = true;
    PictureAlpha alpha = PictureAlpha::opaque;
    uint16_t colours = 0;  // distinct at RGBA16 precision, at most kCountedColours
};

constexpr uint16_t kCountedColours = 257;

// The RGBA16 texel of an 8-bit RGBA pixel: each colour's top 5 bits, alpha
// set from 128 on.
[[nodiscard]] inline uint16_t rgba16Of(const uint8_t* p) {
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) |
                                 (p[3] >= 128 ? 1u : 0u));
}

// Gathers the traits over pixels given in pieces of any length.
class PictureTraitsScan {
public:
    PictureTraitsScan() : seen_(65536 / 64, 0) {}
    void add(const uint8_t* rgba, std::size_t count);
    const PictureTraits& traits() const { return traits_; }

private:
    // The rest of a piece once the picture is known not grey and of more
    // colours than counted: its alpha bytes alone.
    void addAlphas(const uint8_t* rgba, std::size_t count);

    PictureTraits traits_;
    std::vector<uint64_t> seen_;  // one bit per RGBA16 texel
};

// The index of the first of `count` RGBA pixels whose alpha is not 255, or
// `count` when there is none.
[[nodiscard]] std::size_t firstNotOpaque(const uint8_t* rgba, std::size_t count);

[[nodiscard]] TextureFormat chooseTextureFormat(const PictureTraits& traits, uint32_t width, uint32_t height);

}  // namespace vorla
