// The console of option -q: of everything the run prints, only the lines
// that warn or report an error pass, each with the empty lines right before
// it, so that a message printed as "\nWarning ...\n" keeps its bytes and the
// quiet console is a part of the normal one, line for line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace vorla {

// True for a console line (without its line feed) that warns or reports an
// error: warnings, errors and "can't be" messages, the capacity messages,
// the source and command-line messages and the walk's error line.
bool isReportLine(const char* line, std::size_t length);

// Splits the console text into lines and keeps the report lines.
class ReportFilter {
public:
    // Takes the next bytes of the console; appends to `passed` what passes.
    void feed(const char* bytes, std::size_t count, std::string& passed);
    // The end of the console: an unfinished last line is judged as it is.
    void finish(std::string& passed);

private:
    void endLine(std::string& passed);

    std::string line_;         // the line being collected, without its line feed
    std::size_t blankLines_ = 0;  // empty lines waiting for the next line
};

// A stream that hands the report lines of what is written to it on to
// `target`, each as soon as its line ends. Close it with std::fclose, which
// passes an unfinished last line when it is a report line. Null when the
// stream cannot be made.
std::FILE* openQuietConsole(std::FILE* target);

}  // namespace vorla
