// The picture of the converted scene (-v): drawn from what the run wrote and
// written as a PNG file once the C file is complete.
#pragma once

#include "common/writer.h"
#include "state/state.h"

namespace vorla {

// Draws st.record and writes it to the preview file. False, with
// "Error "FILE" can't be created" on the console, when it cannot be written.
[[nodiscard]] bool writeScenePreview(const ConversionState& st, Console& con);

}  // namespace vorla
