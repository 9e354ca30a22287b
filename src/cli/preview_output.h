// The picture of the converted scene (-v): drawn from what the run wrote and
// written as a PNG file once the C file is complete.
#pragma once

#include <cstdio>

#include "state/state.h"

namespace vorla {

// Draws st.record and writes it into `file` (the picture's temporary file).
// False when it cannot be drawn or written.
[[nodiscard]] bool writeScenePreview(const ConversionState& st, std::FILE* file);

}  // namespace vorla
