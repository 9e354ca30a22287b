#include "cli/run.h"

#include <cstring>
#include <unistd.h>

#include "cli/convert_scene.h"
#include "cli/options.h"
#include "cli/run_files.h"
#include "cli/screen.h"

namespace vorla {

namespace {

constexpr std::size_t kConsoleBufferBytes = 4096;

void printBanner(Console& con, bool colour) {
    TextScreen screen;
    screen.print(0, kBannerLine);
    highlightOnScreen(screen, "VORLA");
    if (colour) {
        // The colour codes pass as they are.
        reportText(con, LineKind::trace, renderAnsi(screen, 0, static_cast<int>(std::strlen(kBannerLine)) - 1).c_str());
        report(con, LineKind::trace, "\n");
    } else {
        reportText(con, LineKind::trace, kBannerLine);
    }
}

// The run once the console is set up.
int runWithConsole(int argc, const char* const* argv, Console& con, const RunSettings& settings) {
    Options options;
    OutputProfile profile;
    const char* programName = argc > 0 && argv[0] != nullptr ? argv[0] : "vorla";
    const char* offending = "";
    const ParseResult parsed = parseArguments(argc, argv, options, profile, offending);
    if (parsed == ParseResult::version) {
        report(con, LineKind::report, "vorla " VORLA_VERSION "\n");
        return kExitConverted;
    }
    // A quiet run shows no banner; a help request shows the usage text even
    // then, since that is all it asks for.
    if (!options.quiet) printBanner(con, settings.colourBanner);
    switch (parsed) {
    case ParseResult::ok:
    case ParseResult::version:
        break;
    case ParseResult::help:
        printUsage(con, programName, false);
        return kExitConverted;
    case ParseResult::syntaxError:
        report(con, LineKind::error, "\nSyntax Error!!!!(%s)\n", offending);
        return kExitNotConverted;
    case ParseResult::invalidParameter:
        report(con, LineKind::error, "\nInvalid Parameter (%c)\n", offending[1]);
        return kExitNotConverted;
    case ParseResult::invalidName:
        report(con, LineKind::error, "\nInvalid Parameter(%s)\n", offending);
        return kExitNotConverted;
    case ParseResult::formatWithoutMicrocode:
        // The texel formats are the console lists' own: the default list
        // loads 16-bit RGBA only.
        report(con, LineKind::error, "\nInvalid Parameter(%s): -f needs -g\n", offending);
        return kExitNotConverted;
    case ParseResult::keyframesWithoutMicrocode:
        // The matrices are the game form's.
        report(con, LineKind::error, "\nInvalid Parameter(%s): -k needs -g\n", offending);
        return kExitNotConverted;
    case ParseResult::keyframesWithCentre:
        // Both place the objects: -c moves each to its centre, -k by its node.
        report(con, LineKind::error, "\nInvalid Parameter(%s): -k and -c both place the objects; give one of them\n",
               offending);
        return kExitNotConverted;
    case ParseResult::lightingWithoutMicrocode:
        // The default list leaves every state but the texture to the game.
        report(con, LineKind::error, "\nInvalid Parameter(%s): -l needs -g\n", offending);
        return kExitNotConverted;
    }
    echoSettings(options, profile, con);
    for (const char* ignored : options.ignoredPaths) {
        report(con, LineKind::warning,
               "\nWarning \"%s\" is neither the first file name (the scene) nor the last (the C file); it is ignored\n",
               ignored);
    }
    if (options.sourcePath == nullptr || options.destinationPath == nullptr) {
        // The usage text is the report of a missing file name, quiet or not.
        printUsage(con, programName, true);
        return kExitNotConverted;
    }
    if (!sourceReadable(options, con)) return kExitNotConverted;
    if (const char* message = sameFileMessage(options)) {
        reportText(con, LineKind::error, message);
        return kExitNotConverted;
    }
    return convertScene(options, profile, con, settings);
}

}  // namespace

bool parseLockWait(const char* text, unsigned& seconds) {
    unsigned long value = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned long>(*p - '0');
        if (value > kMaxLockWaitSeconds) return false;
    }
    if (p == text || *p != '\0') return false;
    seconds = static_cast<unsigned>(value);
    return true;
}

int runVorla(int argc, const char* const* argv, std::FILE* console, const RunSettings& settings) {
    // The console shows the trace as the run goes: a few kilobytes at a time,
    // or line by line on a terminal.
    const bool terminal = ::isatty(::fileno(console)) == 1;
    TextWriter direct(kConsoleBufferBytes);
    direct.flushAsItGoes(terminal);
    direct.showControlBytesInNames(true);
    direct.attach(console);
    // With -q only the kinds it keeps reach the console.
    bool quiet = false;
    for (int i = 1; i < argc; ++i) quiet = quiet || isQuietOption(argv[i]);
    Console con(direct, quiet);
    const int status = runWithConsole(argc, argv, con, settings);
    direct.flush();
    return status;
}

}  // namespace vorla
