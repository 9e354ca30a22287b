#include "texture/box_resample.h"

#include <algorithm>

namespace vorla {

namespace {

// The row loop for C components and S spans a column (0: spans given at run
// time), so that the common shapes run without inner loops.
template <std::size_t C, std::size_t S>
void addColumns(const uint8_t* pixels, std::size_t count, const uint32_t* firstTexel, const uint32_t* weights,
                std::size_t runtimeSpans, uint32_t* rowSums) {
    const std::size_t spans = S != 0 ? S : runtimeSpans;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = pixels + i * C;
        uint32_t* sums = rowSums + std::size_t{firstTexel[i]} * C;
        const uint32_t* w = weights + i * spans;
        for (std::size_t s = 0; s < spans; ++s) {
            for (std::size_t c = 0; c < C; ++c) sums[s * C + c] += pixel[c] * w[s];
        }
    }
}

template <std::size_t C>
void addColumnsOf(const uint8_t* pixels, std::size_t count, const uint32_t* firstTexel, const uint32_t* weights,
                  std::size_t spans, uint32_t* rowSums) {
    if (spans == 2) {
        addColumns<C, 2>(pixels, count, firstTexel, weights, spans, rowSums);
    } else {
        addColumns<C, 0>(pixels, count, firstTexel, weights, spans, rowSums);
    }
}

}  // namespace

BoxResampler::BoxResampler(uint16_t srcWidth, uint16_t srcHeight, uint16_t dstWidth, uint16_t dstHeight,
                           uint8_t components)
    : srcWidth_(srcWidth),
      srcHeight_(srcHeight),
      dstWidth_(dstWidth),
      dstHeight_(dstHeight),
      components_(components == 0 ? 1 : components > 4 ? 4 : components),
      spans_(srcWidth >= dstWidth ? 2 : (dstWidth + srcWidth - 1) / std::max<uint32_t>(srcWidth, 1) + 1),
      firstTexel_(srcWidth, 0),
      weights_(std::size_t{srcWidth} * spans_, 0),
      rowSums_((std::size_t{dstWidth} + spans_) * components_, 0),
      columnSums_(std::size_t{dstWidth} * components_, 0),
      outputRow_(std::size_t{dstWidth} * components_, 0) {
    // Pixel i spans [i * dstW, (i + 1) * dstW); output texel x spans
    // [x * srcW, (x + 1) * srcW). Both rows end at srcW * dstW, so a pixel's
    // texels stay below dstW.
    uint32_t texel = 0;
    for (uint32_t i = 0; i < srcWidth_; ++i) {
        uint64_t position = uint64_t{i} * dstWidth_;
        const uint64_t end = position + dstWidth_;
        firstTexel_[i] = texel;
        uint32_t* w = &weights_[std::size_t{i} * spans_];
        std::size_t s = 0;
        while (position < end) {
            const uint64_t texelEnd = (uint64_t{texel} + 1) * srcWidth_;
            const uint64_t partEnd = std::min(end, texelEnd);
            w[s++] = static_cast<uint32_t>(partEnd - position);
            position = partEnd;
            if (partEnd == texelEnd) ++texel;
        }
    }
}

void BoxResampler::addRowPart(const uint8_t* pixels, std::size_t count) {
    const uint32_t* first = firstTexel_.data() + sourceColumn_;
    const uint32_t* weights = weights_.data() + std::size_t{sourceColumn_} * spans_;
    uint32_t* sums = rowSums_.data();
    switch (components_) {
        case 1: addColumnsOf<1>(pixels, count, first, weights, spans_, sums); break;
        case 2: addColumnsOf<2>(pixels, count, first, weights, spans_, sums); break;
        case 3: addColumnsOf<3>(pixels, count, first, weights, spans_, sums); break;
        default: addColumnsOf<4>(pixels, count, first, weights, spans_, sums); break;
    }
}

bool BoxResampler::spreadSourceRow() {
    if (completed_) {
        std::fill(columnSums_.begin(), columnSums_.end(), uint64_t{0});
        completed_ = false;
    }
    if (outputRowIndex_ >= dstHeight_) return false;
    // Source row j spans [j * dstH, (j + 1) * dstH), output row y spans
    // [y * srcH, (y + 1) * srcH).
    const uint64_t rowStart = uint64_t{sourceRow_} * dstHeight_;
    const uint64_t rowEnd = rowStart + dstHeight_;
    const uint64_t outStart = uint64_t{outputRowIndex_} * srcHeight_;
    const uint64_t outEnd = outStart + srcHeight_;
    const uint64_t overlapStart = std::max(rowStart, outStart);
    const uint64_t overlapEnd = std::min(rowEnd, outEnd);
    if (overlapEnd <= overlapStart) return false;
    const uint64_t weight = overlapEnd - overlapStart;
    const std::size_t n = columnSums_.size();
    for (std::size_t i = 0; i < n; ++i) columnSums_[i] += rowSums_[i] * weight;
    if (outEnd > rowEnd) return false;  // the output row goes on into the next source row
    // Complete: each sum's weights add up to srcW * srcH.
    completed_ = true;
    ++outputRowIndex_;
    return true;
}

const uint8_t* BoxResampler::rounded(const uint64_t* sums) {
    const uint64_t total = weightTotal();
    const std::size_t n = outputRow_.size();
    if (total == 0) {
        std::fill(outputRow_.begin(), outputRow_.end(), uint8_t{0});
    } else {
        for (std::size_t i = 0; i < n; ++i) outputRow_[i] = average(sums[i], total);
    }
    return outputRow_.data();
}

}  // namespace vorla
