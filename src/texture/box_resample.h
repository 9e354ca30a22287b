// A box filter that resamples an image row by row as its reader streams it.
//
// Each output texel is, per component, the average of the source pixels its
// area covers, each weighted by the fraction of it that is covered; an
// enlarged image repeats its pixels. The arithmetic is exact: in units where
// source pixel i spans [i * dstW, (i + 1) * dstW) and output texel x spans
// [x * srcW, (x + 1) * srcW) (and likewise for rows with the heights), every
// overlap is a whole number and the weights of one output texel add up to
// srcW * srcH. The average is rounded to the nearest integer, halves up.
//
// Pixels come in the order the texel array is written, in pieces of any
// length (a piece may end inside a row or span several). Each output row is
// handed out as soon as its last source row is in. The filter holds one row
// of horizontal sums and one of vertical sums, each dstW x components wide,
// and the output row: nothing grows with the source.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorla {

class BoxResampler {
public:
    // components: bytes per pixel, 1 to 4 (0 is taken as 1, a larger count
    // as 4).
    BoxResampler(uint16_t srcWidth, uint16_t srcHeight, uint16_t dstWidth, uint16_t dstHeight, uint8_t components);

    // Takes `count` pixels of `components` bytes each; for every output row
    // they complete, calls emit(const uint8_t* row) with dstWidth x
    // components bytes. Pixels past the source's last row are ignored.
    template <typename Emit>
    void addPixels(const uint8_t* pixels, std::size_t count, Emit emit) {
        if (srcWidth_ == 0) return;  // an image without columns has no pixels
        for (std::size_t p = 0; p < count && sourceRow_ < srcHeight_; ++p) {
            addPixel(pixels + p * components_);
            if (sourceColumn_ == srcWidth_) endSourceRow(emit);
        }
    }

    // Hands out the output rows not yet handed out, as if the missing source
    // pixels were 0 (a file cut short, a source with no pixels).
    template <typename Emit>
    void finish(Emit emit) {
        if (srcWidth_ == 0 || srcHeight_ == 0) {
            // No source pixel covers anything: every texel is 0.
            std::fill(outputRow_.begin(), outputRow_.end(), uint8_t{0});
            for (; outputRowIndex_ < dstHeight_; ++outputRowIndex_) emit(outputRow_.data());
            return;
        }
        static const uint8_t kZero[4] = {0, 0, 0, 0};
        while (sourceRow_ < srcHeight_) addPixels(kZero, 1, emit);
    }

    uint16_t outputRowsDone() const { return outputRowIndex_; }

private:
    void addPixel(const uint8_t* pixel);
    // Spreads the finished source row's horizontal sums over the output rows
    // it overlaps; true when that completed an output row, now in outputRow_.
    bool spreadSourceRow();

    template <typename Emit>
    void endSourceRow(Emit emit) {
        while (spreadSourceRow()) emit(outputRow_.data());
        sourceColumn_ = 0;
        outputColumn_ = 0;
        std::fill(rowSums_.begin(), rowSums_.end(), uint32_t{0});
        ++sourceRow_;
    }

    uint32_t srcWidth_, srcHeight_, dstWidth_, dstHeight_;
    std::size_t components_;
    // Horizontal sums of the current source row: per output texel and
    // component, sum of value x overlap; at most 255 x srcWidth.
    std::vector<uint32_t> rowSums_;
    // Vertical sums of the output row in progress; at most 255 x srcWidth x
    // srcHeight, below 2^40.
    std::vector<uint64_t> columnSums_;
    std::vector<uint8_t> outputRow_;
    uint32_t sourceColumn_ = 0;  // pixels of the current source row taken
    uint32_t outputColumn_ = 0;  // the output texel the next pixel starts in
    uint32_t sourceRow_ = 0;
    uint16_t outputRowIndex_ = 0;  // the output row in progress
};

}  // namespace vorla
