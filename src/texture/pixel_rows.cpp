#include "texture/pixel_rows.h"

namespace vorla {

OpenResult checkPictureSize(uint32_t width, uint32_t height, bool readWhole) {
    if (width > kMaxPictureSide || height > kMaxPictureSide) return OpenResult::tooLarge;
    if (width == 0 || height == 0) return OpenResult::damaged;
    if (readWhole && static_cast<uint64_t>(width) * height > kMaxWholePicturePixels) return OpenResult::tooLarge;
    return OpenResult::ok;
}

}  // namespace vorla
