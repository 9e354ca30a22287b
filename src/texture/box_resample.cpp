#include "texture/box_resample.h"

#include <algorithm>

namespace vorla {

BoxResampler::BoxResampler(uint16_t srcWidth, uint16_t srcHeight, uint16_t dstWidth, uint16_t dstHeight,
                           uint8_t components)
    : srcWidth_(srcWidth),
      srcHeight_(srcHeight),
      dstWidth_(dstWidth),
      dstHeight_(dstHeight),
      components_(components == 0 ? 1 : components > 4 ? 4 : components),
      rowSums_(std::size_t{dstWidth} * components_, 0),
      columnSums_(std::size_t{dstWidth} * components_, 0),
      outputRow_(std::size_t{dstWidth} * components_, 0) {}

void BoxResampler::addPixel(const uint8_t* pixel) {
    // The pixel spans [start, end); output texel x spans [x * srcW, (x + 1) *
    // srcW). The spans of a row both end at srcW * dstW, so outputColumn_
    // stays below dstW while the pixel has a part left.
    uint64_t position = uint64_t{sourceColumn_} * dstWidth_;
    const uint64_t end = position + dstWidth_;
    while (position < end) {
        const uint64_t texelEnd = (uint64_t{outputColumn_} + 1) * srcWidth_;
        const uint64_t partEnd = std::min(end, texelEnd);
        const uint32_t weight = static_cast<uint32_t>(partEnd - position);
        uint32_t* sums = &rowSums_[std::size_t{outputColumn_} * components_];
        for (std::size_t c = 0; c < components_; ++c) sums[c] += pixel[c] * weight;
        position = partEnd;
        if (partEnd == texelEnd) ++outputColumn_;
    }
    ++sourceColumn_;
}

bool BoxResampler::spreadSourceRow() {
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
    const std::size_t n = rowSums_.size();
    for (std::size_t i = 0; i < n; ++i) columnSums_[i] += rowSums_[i] * weight;
    if (outEnd > rowEnd) return false;  // the output row goes on into the next source row

    // Complete: each sum's weights add up to srcW * srcH.
    const uint64_t total = uint64_t{srcWidth_} * srcHeight_;
    for (std::size_t i = 0; i < n; ++i) {
        outputRow_[i] = static_cast<uint8_t>((2 * columnSums_[i] + total) / (2 * total));
        columnSums_[i] = 0;
    }
    ++outputRowIndex_;
    return true;
}

}  // namespace vorla
