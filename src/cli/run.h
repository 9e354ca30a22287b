// One run of the program: the console, the command line (cli/options.h),
// the banner, the echo and the checks of the files named (cli/run_files.h),
// then the conversion (cli/convert_scene.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "state/state.h"
#include "common/writer.h"

namespace vorla {

// Exit statuses.
constexpr int kExitConverted = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitNotConverted = 2;

// How long a run waits for another run into the same destination before it
// gives up, unless VORLA_LOCK_WAIT says otherwise (whole seconds, at most
// kMaxLockWaitSeconds).
constexpr unsigned kDefaultLockWaitSeconds = 300;
constexpr unsigned kMaxLockWaitSeconds = 86400;

// The seconds of VORLA_LOCK_WAIT's value `text`: digits only, at most
// kMaxLockWaitSeconds; false, with `seconds` unchanged, for anything else.
bool parseLockWait(const char* text, unsigned& seconds);

struct RunSettings {
    TableAllocator allocator = kHeapAllocator;
    // Colour the banner's name with ANSI codes (standard output is a
    // terminal and NO_COLOR is not set).
    bool colourBanner = false;
    // Tests only: called once the scene and the destination are open, before
    // anything is read or written, to change the files under the run.
    std::function<void()> afterFilesOpened;
    // Tests only: called between the renames that commit a run's outputs,
    // where a signal must not leave a set of files from two runs.
    std::function<void()> betweenRenames;
    unsigned lockWaitSeconds = kDefaultLockWaitSeconds;
    // Tests only: the rename that commits each output and puts a kept file
    // back (::rename when empty), to make one of them fail.
    std::function<int(const char* from, const char* to)> renameFile;
};

// Runs the whole conversion for the argument vector; console text goes to
// `console`. Returns the exit status.
int runVorla(int argc, const char* const* argv, std::FILE* console, const RunSettings& settings = {});

extern const char kBannerLine[];
extern const char kCreditLine[];
// Written once after the header: the VORLA_ALIGN8 macro the arrays use.
extern const char kAlignmentBlock[];
// The header comment, the microcode check of -g and the alignment block.
void writeOutputHeader(TextWriter& output, const char* destination, Microcode microcode = Microcode::none);
// With -g: a preprocessor check that stops the compile, naming the define
// the file needs, when the game selects another microcode's graphics header.
// Nothing for Microcode::none.
void writeMicrocodeCheck(TextWriter& output, Microcode microcode);

}  // namespace vorla
