/*
 * Refuses pictures by their declared sides, and by area only when read whole.
 */
#include "texture/pixel_rows.h"

namespace vorla {

TextureStatus checkPictureSize(uint32_t width, uint32_t height, bool readWhole) {
    // Comes before the zero test, so 70,000 by 0 gives tooLarge.
    if (width > kMaxPictureSide || height > kMaxPictureSide) return TextureStatus::tooLarge;
    if (width == 0 || height == 0) return TextureStatus::damaged;
    if (readWhole && static_cast<uint64_t>(width) * height > kMaxWholePicturePixels) return TextureStatus::tooLarge;
    return TextureStatus::ok;
}

}  // namespace vorla
