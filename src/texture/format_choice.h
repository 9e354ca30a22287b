// The texel format and size -f:auto picks for a picture: of every format and
// every size the texture memory takes it at, the one whose texture, drawn as
// the console draws it, lies nearest to the picture (texture/texture_error.h).
//
// The candidates of a format: its written size (texture/texture_size.h: the
// picture's size rounded to powers of two, halved until the format's room
// holds it), and, when that size fills at most half of the room, the two
// sizes of twice its width and of twice its height, each not beyond the
// rounded size: so a 256 x 256 picture is tried in RGBA16 at 32 x 32,
// 64 x 32 and 32 x 64. The least error wins; between equal errors the
// smaller array (its texels and palette in bytes), then the earlier format
// in the order RGBA16, RGBA32, IA16, IA8, IA4, I8, I4, CI8, CI4, then the
// written size before the wider and the higher one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/texture_format.h"
#include "gfx/texture_load.h"
#include "gfx/written_texture.h"
#include "texture/texture_error.h"

namespace vorla {

// The RGBA16 texel of an 8-bit RGBA pixel: each colour's top 5 bits, alpha
// set from 128 on.
[[nodiscard]] inline uint16_t rgba16Of(const uint8_t* p) {
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) |
                                 (p[3] >= 128 ? 1u : 0u));
}

struct TextureCandidate {
    TextureFormat format;
    TextureSize size;
};

// Every candidate of a picture of that size, in the order ties are settled
// by after the array's bytes.
[[nodiscard]] std::vector<TextureCandidate> textureCandidates(uint32_t width, uint32_t height);

// The bytes of the candidate's texels and palette in the texture memory.
[[nodiscard]] uint32_t candidateBytes(const TextureCandidate& candidate);

// The smallest size every candidate's sides divide.
[[nodiscard]] TextureSize candidateGrid(const std::vector<TextureCandidate>& candidates);

struct CandidateError {
    TextureCandidate candidate;
    // textureError's sum; for a candidate not measured, the bound of its
    // size in RGBA16 colours (leastRgba16Error), above the chosen one's
    // error.
    uint64_t error;
    bool measured;
};

struct TextureChoice {
    std::vector<CandidateError> candidates;  // in textureCandidates' order
    std::size_t chosen = 0;
    WrittenTexture texture;  // the chosen candidate's
};

// Makes each candidate's texture with `make` and measures it against the
// picture's moments; the least error wins, ties settled as above. At least
// one candidate. The palette formats, whose palettes take the longest to
// make, come last, and one whose bound (the least error any texture of its
// size in RGBA16 colours could have) lies above the least error measured so
// far cannot win and is not made.
[[nodiscard]] TextureChoice chooseTexture(const PictureMoments& moments,
                                          const std::vector<TextureCandidate>& candidates,
                                          const std::function<WrittenTexture(const TextureCandidate&)>& make);

// The index of the first of `count` RGBA pixels whose alpha is not 255, or
// `count` when there is none.
[[nodiscard]] std::size_t firstNotOpaque(const uint8_t* rgba, std::size_t count);

}  // namespace vorla
