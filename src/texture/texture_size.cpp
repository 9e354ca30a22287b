#include "texture/texture_size.h"

namespace vorla {

namespace {

constexpr uint8_t kUnscaledSideLog2 = 5;  // UV 0..1 spans 32 texels

bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

uint8_t log2Floor(uint32_t n) {
    uint8_t k = 0;
    while (n > 1) {
        n >>= 1;
        ++k;
    }
    return k;
}

// The power of two nearest to n on the linear scale, a tie rounding up,
// limited to 4..256. Sides are compared in 64 bits: 3 x 2^31 does not fit in
// 32.
uint32_t nearestLimitedSide(uint32_t n) {
    if (n <= kMinTextureSide) return kMinTextureSide;  // 0..4: nothing nearer within the limits
    const uint64_t below = uint64_t{1} << log2Floor(n);
    const uint64_t nearest = 2 * uint64_t{n} >= 3 * below ? 2 * below : below;
    return nearest >= kMaxTextureSide ? kMaxTextureSide : static_cast<uint32_t>(nearest);
}

bool keptAsItIs(uint32_t width, uint32_t height) {
    return isPowerOfTwo(width) && isPowerOfTwo(height) && width >= kMinTextureSide && height >= kMinTextureSide &&
           width <= kMaxTextureSide && height <= kMaxTextureSide &&
           uint64_t{width} * height <= kTextureMemoryTexels;
}

uint8_t sideShift(uint8_t log2Side) {
    if (log2Side == kUnscaledSideLog2) return 0;
    if (log2Side < kUnscaledSideLog2) return static_cast<uint8_t>(kUnscaledSideLog2 - log2Side);
    return static_cast<uint8_t>(16 - (log2Side - kUnscaledSideLog2));
}

}  // namespace

TextureSize writtenTextureSize(uint32_t width, uint32_t height) {
    if (keptAsItIs(width, height)) return TextureSize{width, height};
    TextureSize size{nearestLimitedSide(width), nearestLimitedSide(height)};
    // Both sides are at least 4, so this ends at 32 x 32 at the latest.
    while (size.width * size.height > kTextureMemoryTexels) {
        const uint32_t width = size.width;
        if (width >= size.height) size.width /= 2;
        if (size.height >= width) size.height /= 2;
    }
    return size;
}

bool textureResized(uint32_t width, uint32_t height) {
    const TextureSize written = writtenTextureSize(width, height);
    return written.width != width || written.height != height;
}

TextureLoad textureLoad(TextureSize written) {
    const uint8_t maskS = log2Floor(written.width);
    const uint8_t maskT = log2Floor(written.height);
    return TextureLoad{written.width, written.height, maskS, maskT, sideShift(maskS), sideShift(maskT)};
}

const char* textureShiftText(uint8_t shift) {
    static const char* const kText[16] = {"G_TX_NOLOD", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                          "8",          "9", "10", "11", "12", "13", "14", "15"};
    return kText[shift & 0x0F];
}

}  // namespace vorla
