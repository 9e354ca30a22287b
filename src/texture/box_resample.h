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
//
// The column weights are worked out once, when the filter is made: source
// column i adds to `kSpans_` consecutive output texels from firstTexel[i] on,
// with the weights stored beside it (0 where it covers fewer). A shrinking
// filter (srcW >= dstW) has two spans a column, since a pixel is no wider
// than a texel; an enlarging one has ceil(dstW / srcW) + 1 at most. The
// inner loop runs over the pixels of a row without a call per pixel; a
// shrinking one sums each run of pixels that lie wholly inside one texel
// as they are and weights the run once.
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
        addPixelsExact(pixels, count, [this, &emit](const uint64_t* sums) { emit(rounded(sums)); });
    }

    // Hands out the output rows not yet handed out, as if the missing source
    // pixels were 0 (a file cut short, a source with no pixels).
    template <typename Emit>
    void finish(Emit emit) {
        finishExact([this, &emit](const uint64_t* sums) { emit(rounded(sums)); });
    }

    // The same, handing out each output row before it is rounded: per texel
    // and component the weighted sum, whose weights add up to
    // weightTotal(). Sums of neighbouring texels of a size that halves
    // this one's sides add up to that size's exact sums.
    template <typename EmitSums>
    void addPixelsExact(const uint8_t* pixels, std::size_t count, EmitSums emit) {
        if (srcWidth_ == 0) return;  // an image without columns has no pixels
        while (count > 0 && sourceRow_ < srcHeight_) {
            const std::size_t rowLeft = srcWidth_ - sourceColumn_;
            const std::size_t take = count < rowLeft ? count : rowLeft;
            addRowPart(pixels, take);
            pixels += take * components_;
            count -= take;
            sourceColumn_ += static_cast<uint32_t>(take);
            if (sourceColumn_ == srcWidth_) endSourceRow(emit);
        }
    }
    template <typename EmitSums>
    void finishExact(EmitSums emit) {
        if (srcWidth_ == 0 || srcHeight_ == 0) {
            // No source pixel covers anything: every sum is 0.
            std::fill(columnSums_.begin(), columnSums_.end(), uint64_t{0});
            for (; outputRowIndex_ < dstHeight_; ++outputRowIndex_) emit(columnSums_.data());
            return;
        }
        static const uint8_t kZero[4] = {0, 0, 0, 0};
        while (sourceRow_ < srcHeight_) addPixelsExact(kZero, 1, emit);
    }

    uint16_t outputRowsDone() const { return outputRowIndex_; }
    uint64_t weightTotal() const { return uint64_t{srcWidth_} * srcHeight_; }

    // A sum whose weights add up to `total`, as the rounded average.
    static uint8_t average(uint64_t sum, uint64_t total) {
        return static_cast<uint8_t>((2 * sum + total) / (2 * total));
    }

private:
    // Adds `count` pixels of the current source row, from sourceColumn_ on,
    // to the horizontal sums.
    void addRowPart(const uint8_t* pixels, std::size_t count);
    // Spreads the finished source row's horizontal sums over the output rows
    // it overlaps; true when that completed an output row, whose sums are
    // then in columnSums_ until the next call.
    [[nodiscard]] bool spreadSourceRow();
    const uint8_t* rounded(const uint64_t* sums);

    template <typename EmitSums>
    void endSourceRow(EmitSums& emit) {
        while (spreadSourceRow()) emit(columnSums_.data());
        sourceColumn_ = 0;
        std::fill(rowSums_.begin(), rowSums_.end(), uint32_t{0});
        ++sourceRow_;
    }

    uint32_t srcWidth_, srcHeight_, dstWidth_, dstHeight_;
    std::size_t components_;
    std::size_t spans_;  // output texels each source column adds to
    // Per source column: the first texel it adds to, and its spans_ weights.
    std::vector<uint32_t> firstTexel_;
    std::vector<uint32_t> weights_;
    // Shrinking: per source column, the column after the run of whole
    // pixels inside one texel that it begins (itself + 1 when split).
    std::vector<uint32_t> runEnd_;
    // Horizontal sums of the current source row: per output texel and
    // component, sum of value x overlap; at most 255 x srcWidth. spans_ - 1
    // texels more than the row has take the zero weights past its end.
    std::vector<uint32_t> rowSums_;
    // Vertical sums of the output row in progress; at most 255 x srcWidth x
    // srcHeight, below 2^40.
    std::vector<uint64_t> columnSums_;
    std::vector<uint8_t> outputRow_;
    bool completed_ = false;  // columnSums_ holds a completed row, cleared at the next spread
    uint32_t sourceColumn_ = 0;  // pixels of the current source row taken
    uint32_t sourceRow_ = 0;
    uint16_t outputRowIndex_ = 0;  // the output row in progress
};

}  // namespace vorla
