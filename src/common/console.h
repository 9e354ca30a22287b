// The console as lines of a kind. Everything the run prints for the user goes
// through report(): the banner, the settings echo and the trace of what is
// read, the warnings, the errors, and the usage text. A warning or error is
// one call, its text beginning with the line feed that sets it apart:
//
//     report(st, LineKind::warning, "\nWarning \"%s\" is ...\n", name);
//
// With -q only the lines of the kinds it keeps pass (keptWhenQuiet), each with
// the empty lines written right before it, so that the quiet console is a part
// of the normal one, line for line and byte for byte. A line is of the kind of
// the call that writes its first character; the formats are the TextWriter's
// (a "%s" shows a name's control bytes as '?'). A report (the usage text, the
// version) is what the command line asked for: it passes whole, as written.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "common/writer.h"

namespace vorla {

enum class LineKind : uint8_t {
    trace,    // what the run is doing: banner, settings, chunks read, the summary
    warning,  // the run goes on: "Warning ..."
    error,    // what stops the run or fails it, and the lines that explain it
    report,   // what was asked for: the usage text and the version
};

// -q keeps warnings, errors and the reports; it drops the trace.
[[nodiscard]] constexpr bool keptWhenQuiet(LineKind kind) { return kind != LineKind::trace; }

class Console {
public:
    // Writes to `out`, all of it or, `quiet`, the kept kinds' lines.
    Console(TextWriter& out, bool quiet);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void vreport(LineKind kind, const char* format, va_list args);
    // Text of the program's own passed as it is (the banner's colour codes).
    void text(LineKind kind, const char* text);
    // Hands what is buffered to the stream.
    void flush() { out_.flush(); }

private:
    static void passLines(void* console, const char* bytes, std::size_t count);

    TextWriter& out_;
    const bool quiet_;
    // Quiet: each report is formatted here and handed, with its kind, to
    // passLines().
    TextWriter staging_;
    LineKind kind_ = LineKind::trace;
    bool atLineStart_ = true;
    bool lineKept_ = false;
    std::size_t blankLines_ = 0;  // empty lines waiting for the next line
};

void report(Console& console, LineKind kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
inline void reportText(Console& console, LineKind kind, const char* text) { console.text(kind, text); }

}  // namespace vorla
