#include "cli/quiet_console.h"

#include <cstring>
#include <new>
#include <stdio.h>
#include <sys/types.h>

namespace vorla {

namespace {

// How every report line begins. The trace never begins a line with one of
// these: its object line is "Object:", its vertex line "Creating N VTXS:".
const char* const kReportStarts[] = {
    "Warning ",                    // duplicate names, images of another kind
    "Error",                       // every failure with a file or chunk
    "Scene has too many ",         // scene-wide capacities
    "Object \"",                   // "has too many ..." and "uses vertex ..."
    "Vertices:",                   // the per-object limits' second lines
    "DLS (Triangles):",
    "MAPcoords (Vtx):",
    "Not enough CONV MEM (",
    "Hey, ",                       // the source check
    "Syntax Error!!!!(",
    "Invalid Parameter (",
    "Invalid Parameter(",           // -g with an unknown microcode
    "Hint: ",                      // what follows a per-object limit
    "***Encountered an ERROR***",
};

struct QuietStream {
    std::FILE* target;
    ReportFilter filter;
    std::string passed;

    bool hand(bool flush) {
        bool ok = true;
        if (!passed.empty()) {
            ok = std::fwrite(passed.data(), 1, passed.size(), target) == passed.size();
            passed.clear();
            if (ok && flush) ok = std::fflush(target) == 0;
        }
        return ok;
    }
};

ssize_t quietWrite(void* cookie, const char* bytes, std::size_t count) {
    auto* q = static_cast<QuietStream*>(cookie);
    q->filter.feed(bytes, count, q->passed);
    if (!q->hand(true)) return -1;
    return static_cast<ssize_t>(count);
}

int quietClose(void* cookie) {
    auto* q = static_cast<QuietStream*>(cookie);
    q->filter.finish(q->passed);
    const bool ok = q->hand(true);
    delete q;
    return ok ? 0 : -1;
}

}  // namespace

bool isReportLine(const char* line, std::size_t length) {
    for (const char* start : kReportStarts) {
        const std::size_t n = std::strlen(start);
        if (length >= n && std::memcmp(line, start, n) == 0) return true;
    }
    return false;
}

void ReportFilter::endLine(std::string& passed) {
    if (line_.empty()) {
        ++blankLines_;
        return;
    }
    if (isReportLine(line_.data(), line_.size())) {
        passed.append(blankLines_, '\n');
        passed += line_;
        passed += '\n';
    }
    blankLines_ = 0;
    line_.clear();
}

void ReportFilter::feed(const char* bytes, std::size_t count, std::string& passed) {
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n') {
            endLine(passed);
        } else {
            line_ += bytes[i];
        }
    }
}

void ReportFilter::finish(std::string& passed) {
    if (!line_.empty() && isReportLine(line_.data(), line_.size())) {
        passed.append(blankLines_, '\n');
        passed += line_;
    }
    line_.clear();
    blankLines_ = 0;
}

std::FILE* openQuietConsole(std::FILE* target) {
    auto* q = new (std::nothrow) QuietStream{target, {}, {}};
    if (q == nullptr) return nullptr;
    cookie_io_functions_t functions{};
    functions.write = quietWrite;
    functions.close = quietClose;
    std::FILE* stream = ::fopencookie(q, "w", functions);
    if (stream == nullptr) {
        delete q;
        return nullptr;
    }
    // The console's writer buffers already; every hand-over reaches the filter.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

}  // namespace vorla
