// One conversion from its settings: the scene named in `options` converted
// into the outputs they name, for `profile`, console text to `con`. Makes
// its own ConversionState, so one process can convert many scenes.
#pragma once

#include "cli/run.h"
#include "common/console.h"
#include "state/output_profile.h"
#include "state/state.h"

namespace vorla {

// The scene must have been checked (cli/run_files.h: readable, no file
// named twice). Returns the exit status.
int convertScene(const Options& options, const OutputProfile& profile, Console& con, const RunSettings& settings);

}  // namespace vorla
