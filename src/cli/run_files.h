// The files one run reads and writes, as the command line names them: the
// scene first, then the outputs in the order they are made and committed.
// Each must differ from every one before it, or the run is refused with its
// message before anything is written.
#pragma once

#include <optional>
#include <vector>

#include "common/console.h"
#include "output/output_set.h"
#include "state/state.h"

namespace vorla {

struct RunFile {
    std::optional<OutputRole> role;  // none for the scene
    const char* path;
    const char* sameAsEarlier;  // the message when it names an earlier file
};

std::vector<RunFile> runFiles(const Options& options);

// The message of the first file that names an earlier one, or null.
const char* sameFileMessage(const Options& options);

// The scene must open and begin with the main chunk's id; false, said on
// the console, when it does not.
[[nodiscard]] bool sourceReadable(const Options& options, Console& con);

}  // namespace vorla
