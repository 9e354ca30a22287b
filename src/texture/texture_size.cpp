#include "texture/texture_size.h"

namespace vorla {

namespace {

[[nodiscard]] bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// The power of two nearest to n on the linear scale, a tie rounding up,
// limited to 4..256. Sides are compared in 64 bits: 3 x 2^31 does not fit in
// 32.
uint32_t nearestLimitedSide(uint32_t n) {
    if (n <= kMinTextureSide) return kMinTextureSide;  // 0..4: nothing nearer within the limits
    const uint64_t below = uint64_t{1} << log2Floor(n);
    const uint64_t nearest = 2 * uint64_t{n} >= 3 * below ? 2 * below : below;
    return nearest >= kMaxTextureSide ? kMaxTextureSide : static_cast<uint32_t>(nearest);
}

[[nodiscard]] bool powersWithinLimits(uint32_t width, uint32_t height) {
    return isPowerOfTwo(width) && isPowerOfTwo(height) && width >= kMinTextureSide && height >= kMinTextureSide &&
           width <= kMaxTextureSide && height <= kMaxTextureSide;
}

// Halves the larger side, both when they are equal, until the size holds at
// most `capacity` texels; a width at `least` stays and the height is
// halved alone. least x 4 fits every capacity, so this ends.
TextureSize halvedToFit(TextureSize size, uint32_t capacity, uint32_t least) {
    if (size.width < least) size.width = least;
    while (size.width * size.height > capacity) {
        const uint32_t w = size.width;
        if (w >= size.height && w > least) size.width /= 2;
        if (size.height >= w || w <= least) size.height /= 2;
    }
    return size;
}

}  // namespace

TextureSize roundedTextureSize(uint32_t width, uint32_t height) {
    if (powersWithinLimits(width, height)) return TextureSize{width, height};
    return TextureSize{nearestLimitedSide(width), nearestLimitedSide(height)};
}

[[nodiscard]] bool fitsUnhalved(uint32_t width, uint32_t height, uint32_t capacity) {
    const TextureSize rounded = roundedTextureSize(width, height);
    return rounded.width * rounded.height <= capacity;
}

TextureSize writtenTextureSize(uint32_t width, uint32_t height) {
    return halvedToFit(roundedTextureSize(width, height), kTextureMemoryTexels, kMinTextureSide);
}

TextureSize writtenTextureSize(uint32_t width, uint32_t height, TextureFormat format) {
    return halvedToFit(roundedTextureSize(width, height), formatInfo(format).capacity, minimumWidth(format));
}

[[nodiscard]] bool textureResized(uint32_t width, uint32_t height) {
    return resizedFrom(writtenTextureSize(width, height), width, height);
}

}  // namespace vorla
