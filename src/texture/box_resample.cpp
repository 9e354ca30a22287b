#include "texture/box_resample.h"

#include <algorithm>
#include <cstring>

namespace vorla {

namespace {

// Adds the components of `count` pixels of C bytes to sums[0..C). On a
// little-endian machine eight bytes are added at a time: the even and the
// odd bytes of each word go into four 16-bit lanes of their own, which
// take 256 words before they could overflow, and the lanes are then added
// to the component each byte position belongs to (the byte's offset modulo
// C; the words of a block of lcm(C, 8) bytes each keep their own lanes).
template <std::size_t C>
void sumPixels(const uint8_t* pixels, std::size_t count, uint32_t* sums) {
    const std::size_t bytes = count * C;
    std::size_t done = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::size_t kBlock = C == 3 ? 24 : 8;
    constexpr std::size_t kWords = kBlock / 8;
    constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
    const std::size_t blocks = bytes / kBlock;
    for (std::size_t b = 0; b < blocks;) {
        const std::size_t end = blocks - b > 256 ? b + 256 : blocks;
        uint64_t even[kWords] = {}, odd[kWords] = {};
        for (; b < end; ++b) {
            for (std::size_t j = 0; j < kWords; ++j) {
                uint64_t word;
                std::memcpy(&word, pixels + b * kBlock + 8 * j, 8);
                even[j] += word & kLow;
                odd[j] += (word >> 8) & kLow;
            }
        }
        for (std::size_t j = 0; j < kWords; ++j) {
            for (std::size_t lane = 0; lane < 4; ++lane) {
                const std::size_t at = 8 * j + 2 * lane;
                sums[at % C] += static_cast<uint32_t>((even[j] >> (16 * lane)) & 0xFFFF);
                sums[(at + 1) % C] += static_cast<uint32_t>((odd[j] >> (16 * lane)) & 0xFFFF);
            }
        }
    }
    done = blocks * kBlock;
#endif
    for (std::size_t i = done; i < bytes; ++i) sums[i % C] += pixels[i];
}

// The row loop of an enlarging filter for C components: each pixel adds to
// `spans` texels with its own weights.
template <std::size_t C>
void addSpans(const uint8_t* pixels, std::size_t count, const uint32_t* firstTexel, const uint32_t* weights,
              std::size_t spans, uint32_t* rowSums) {
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = pixels + i * C;
        uint32_t* sums = rowSums + std::size_t{firstTexel[i]} * C;
        const uint32_t* w = weights + i * spans;
        for (std::size_t s = 0; s < spans; ++s) {
            for (std::size_t c = 0; c < C; ++c) sums[s * C + c] += pixel[c] * w[s];
        }
    }
}

// The row loop of a shrinking filter: a pixel lies wholly inside one texel
// (weight dstW) or is split between two. The pixels of a run inside one
// texel are summed as they are and weighted once; runEnd[i] is the column
// after the run that column i begins (i + 1 for a split pixel).
template <std::size_t C>
void addRuns(const uint8_t* pixels, std::size_t first, std::size_t count, const uint32_t* firstTexel,
             const uint32_t* weights, const uint32_t* runEnd, uint32_t dstWidth, uint32_t* rowSums) {
    const std::size_t end = first + count;
    const uint8_t* pixel = pixels;
    std::size_t i = first;
    while (i < end) {
        uint32_t* sums = rowSums + std::size_t{firstTexel[i]} * C;
        const uint32_t* w = weights + 2 * i;
        if (w[1] != 0) {
            for (std::size_t c = 0; c < C; ++c) {
                sums[c] += pixel[c] * w[0];
                sums[C + c] += pixel[c] * w[1];
            }
            pixel += C;
            ++i;
            continue;
        }
        const std::size_t stop = runEnd[i] < end ? runEnd[i] : end;
        uint32_t run[C] = {};
        sumPixels<C>(pixel, stop - i, run);
        pixel += (stop - i) * C;
        i = stop;
        for (std::size_t c = 0; c < C; ++c) sums[c] += run[c] * dstWidth;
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
      runEnd_(srcWidth, 0),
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
    // Runs of whole pixels inside one texel, from the row's end back.
    for (uint32_t i = srcWidth_; i-- > 0;) {
        const bool whole = spans_ == 2 && weights_[2 * std::size_t{i} + 1] == 0;
        const bool runGoesOn = whole && i + 1 < srcWidth_ && firstTexel_[i + 1] == firstTexel_[i] &&
                               weights_[2 * (std::size_t{i} + 1) + 1] == 0;
        runEnd_[i] = runGoesOn ? runEnd_[i + 1] : i + 1;
    }
}

void BoxResampler::addRowPart(const uint8_t* pixels, std::size_t count) {
    const uint32_t* first = firstTexel_.data() + sourceColumn_;
    const uint32_t* weights = weights_.data() + std::size_t{sourceColumn_} * spans_;
    uint32_t* sums = rowSums_.data();
    if (spans_ != 2) {
        switch (components_) {
            case 1: addSpans<1>(pixels, count, first, weights, spans_, sums); break;
            case 2: addSpans<2>(pixels, count, first, weights, spans_, sums); break;
            case 3: addSpans<3>(pixels, count, first, weights, spans_, sums); break;
            default: addSpans<4>(pixels, count, first, weights, spans_, sums); break;
        }
        return;
    }
    const uint32_t* t = firstTexel_.data();
    const uint32_t* w = weights_.data();
    const uint32_t* r = runEnd_.data();
    switch (components_) {
        case 1: addRuns<1>(pixels, sourceColumn_, count, t, w, r, dstWidth_, sums); break;
        case 2: addRuns<2>(pixels, sourceColumn_, count, t, w, r, dstWidth_, sums); break;
        case 3: addRuns<3>(pixels, sourceColumn_, count, t, w, r, dstWidth_, sums); break;
        default: addRuns<4>(pixels, sourceColumn_, count, t, w, r, dstWidth_, sums); break;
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
