// Writing the preview picture as a PNG file.
#pragma once

#include <cstdio>
#include <string>

#include "preview/preview.h"

namespace vorla {

// Writes image as an 8-bit RGB PNG; false when the picture is empty or the
// file cannot be created or completely written (a full disk included).
[[nodiscard]] bool writePng(const std::string& path, const Image& image);
// The same into an open stream, which stays open: false when the picture is
// empty or a write failed (what the stream buffers is seen when it closes).
[[nodiscard]] bool writePng(std::FILE* file, const Image& image);

}  // namespace vorla
