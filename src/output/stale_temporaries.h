// Temporary files that a killed run left beside an output (SIGKILL, or a
// signal that has no handler, gives the run no chance to remove them). A
// file of the pattern ".NAME.vorla-XXXXXX" that is old and that no process
// holds locked has no writer any more: a later run into the same output
// removes it. Names without the mark are never touched.
#pragma once

#include <string>
#include <vector>

namespace vorla {

// How old a file must be before it counts as left behind: a run that is
// still writing holds its file locked anyway; the age keeps a file of a
// writer that takes no lock (another program, an old version) safe too.
constexpr long kStaleTemporarySeconds = 300;

// True when `entry`, a name in the output's directory, has the pattern of
// the temporary files of the output whose file-name stem is `stem`: "."
// stem ".vorla-" and six letters or digits.
[[nodiscard]] bool isTemporaryName(const std::string& entry, const std::string& stem);

// Removes the temporary files of the output `finalPath` that are regular
// files, not modified for kStaleTemporarySeconds and not locked; returns
// the paths removed.
std::vector<std::string> removeStaleTemporaries(const std::string& finalPath);

}  // namespace vorla
