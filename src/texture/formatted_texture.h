// The texture of a picture in a console texel format (-g), built as its
// decoder streams it: 8-bit RGBA pixels in the order the rows are stored,
// in pieces of any length.
//
// The format is forced (-f:NAME) or chosen by measured error from the whole
// picture (format_choice.h), and the written size depends on the format, so
// the pixels go through one box filter at the finest size any candidate
// could take, keeping its exact sums; the size of every candidate halves
// those sides (all are powers of two), and the sums of the texels it
// merges are exactly the sums of a filter made for it. Without -f the
// picture's error moments (texture_error.h) are gathered on the same pass. So the texels are
// those of one box filter straight to the written size, and memory does
// not grow with the picture. The averaged picture is then packed
// (texel_packing.h), its palette quantised from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/texture_format.h"
#include "texture/box_resample.h"
#include "texture/format_choice.h"
#include "texture/texel_packing.h"

namespace vorla {

class FormattedTextureBuilder {
public:
    // width, height: the picture's; `forced` the format of -f, or null for
    // each picture's own. bottomFirst: the decoder gives the bottom row
    // first (the written texture's first row is the picture's bottom one).
    FormattedTextureBuilder(uint16_t width, uint16_t height, const TextureFormat* forced, bool bottomFirst);

    // `count` pixels of 4 bytes each; pixels past the last row are ignored.
    // `opaque`: the caller knows every alpha is 255.
    void addPixels(const uint8_t* rgba, std::size_t count, bool opaque = false);
    // The packed texture; pixels never given count as 0.
    [[nodiscard]] WrittenTexture finish();

    // Without -f, after finish: every candidate's error and the one chosen.
    [[nodiscard]] const TextureChoice& choice() const { return choice_; }

private:
    void keepRow(const uint64_t* sums);
    // The picture averaged to `size` (which divides finest_), 8-bit RGBA
    // row after row from the bottom one.
    [[nodiscard]] std::vector<uint8_t> averaged(TextureSize size) const;

    uint32_t width_, height_;
    bool forced_;
    TextureFormat format_;
    bool bottomFirst_;
    TextureSize finest_;
    BoxResampler resampler_;
    std::vector<TextureCandidate> candidates_;  // without -f
    std::unique_ptr<PictureMoments> moments_;  // without -f
    TextureChoice choice_;
    std::vector<uint64_t> sums_;  // finest_ texels x 4, rows in the order given
    uint32_t rowsDone_ = 0;
};

// The size every candidate's size divides: the widest and the highest of
// them (forced: that format's written size).
[[nodiscard]] TextureSize finestWrittenSize(uint32_t width, uint32_t height, const TextureFormat* forced);

}  // namespace vorla
