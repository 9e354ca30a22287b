/*
 * Passes console text straight to the writer or, for kinds other than report in quiet mode,
 * through a staging writer whose sink filters it line by line. Each staged call flushes before
 * returning, so the sink sees the kind set for that text. Line state survives between calls, so a
 * line may arrive in pieces.
 */
#include "common/console.h"

namespace vorla {

namespace {

constexpr std::size_t kStagingBytes = 4096;

}  // namespace

Console::Console(TextWriter& out, bool quiet) : out_(out), quiet_(quiet), staging_(quiet ? kStagingBytes : 0) {
    staging_.showControlBytesInNames(out.masksNames());
    staging_.attachSink(passLines, this);
}

void Console::vreport(LineKind kind, const char* format, va_list args) {
    if (!quiet_ || kind == LineKind::report) {
        out_.vprintf(format, args);
        return;
    }
    kind_ = kind;
    staging_.vprintf(format, args);
    staging_.flush();
}

void Console::text(LineKind kind, const char* text) {
    if (!quiet_ || kind == LineKind::report) {
        out_.str(text);
        return;
    }
    kind_ = kind;
    staging_.str(text);
    staging_.flush();
}

void Console::passLines(void* console, const char* bytes, std::size_t count) {
    Console& c = *static_cast<Console*>(console);
    for (std::size_t i = 0; i < count; ++i) {
        const char b = bytes[i];
        if (b == '\n') {
            if (c.atLineStart_) {
                // Blank lines wait for the next line with text: a kept one prints them first, a
                // dropped one discards them.
                ++c.blankLines_;
                continue;
            }
            if (c.lineKept_) c.out_.put('\n');
            c.atLineStart_ = true;
            continue;
        }
        if (c.atLineStart_) {
            // The kind at a line's first byte decides for the whole line.
            c.lineKept_ = keptWhenQuiet(c.kind_);
            if (c.lineKept_) {
                for (; c.blankLines_ > 0; --c.blankLines_) c.out_.put('\n');
            }
            c.blankLines_ = 0;
            c.atLineStart_ = false;
        }
        if (c.lineKept_) c.out_.put(b);
    }
}

void report(Console& console, LineKind kind, const char* format, ...) {
    va_list args;
    va_start(args, format);
    console.vreport(kind, format, args);
    va_end(args);
}

}  // namespace vorla
