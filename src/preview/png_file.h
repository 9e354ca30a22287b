// Writing the preview picture as a PNG file.
#pragma once

#include <string>

#include "preview/preview.h"

namespace vorla {

// Writes image as an 8-bit RGB PNG; false when the picture is empty or the
// file cannot be created or completely written (a full disk included).
[[nodiscard]] bool writePng(const std::string& path, const Image& image);

}  // namespace vorla
