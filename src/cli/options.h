// The command line: its arguments read into Options and the output profile
// of -g, the settings echo that shows them, and the usage text.
#pragma once

#include <cstddef>
#include <string>

#include "common/console.h"
#include "state/output_profile.h"
#include "state/state.h"

namespace vorla {

enum class ParseResult {
    ok,
    syntaxError,
    invalidParameter,
    invalidName,
    formatWithoutMicrocode,
    keyframesWithoutMicrocode,  // -k without -g
    keyframesWithCentre,        // -k with -c
    lightingWithoutMicrocode,
    help,
    version
};

// Reads argv[1 .. argc-1] into `options` and `profile`. Anything but ok
// names the argument it stopped at in `offending`.
[[nodiscard]] ParseResult parseArguments(int argc, const char* const* argv, Options& options, OutputProfile& profile,
                                         const char*& offending);

// -q, whose letter is the argument's second character like every option's;
// it counts wherever it stands, also after an argument that stops the run.
[[nodiscard]] bool isQuietOption(const char* arg);

// Parses the number of a scale option from text[start] on. False when the
// text is not a number as the scale options accept it.
[[nodiscard]] bool parseNumber(const char* text, int start, float& value);

// The settings echo: each file named, each option given, and the microcode.
void echoSettings(const Options& options, const OutputProfile& profile, Console& con);

// The usage text; a help request gets it without its first line and with
// the licence at its end.
void printUsage(Console& con, const char* programName, bool paramsMissing);

// How the settings echo shows a file argument ("SRC:[...]", "Header:[...]"):
// its first kEchoedNameMax characters, the rest left out.
constexpr std::size_t kEchoedNameMax = 32;
std::string echoedName(const char* argument);

}  // namespace vorla
