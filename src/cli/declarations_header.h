// The declarations header of option -d: an include guard around one extern
// declaration per array and function that the C file defines, written to a
// new file beside the header's name and put in its place only when the
// conversion is complete, so the header is whole or absent.
#pragma once

#include <cstdio>
#include <string>

#include "common/writer.h"

namespace vorla {

// The guard macro: the file-name part of `path` (after the last '/' or
// '\') by the identifier rule, in capitals, with "_H" at its end unless it
// ends so already; "H_" before it when it would not begin with a letter.
// "dir/scene.h" gives SCENE_H, "level-2" LEVEL_2_H.
std::string headerGuard(const char* path);

// "#ifndef GUARD", "#define GUARD" and an empty line.
void writeHeaderOpening(TextWriter& out, const std::string& guard);
// An empty line and "#endif".
void writeHeaderClosing(TextWriter& out);

// A file that replaces `path` whole: the text goes to a new file in the same
// directory, which commit() renames over `path`; without a commit the new
// file is removed. The new file gets the mode of the file it replaces, or
// that of an ordinary new file (0666 less the umask).
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False when the new file cannot be made.
    bool open(const char* path);
    std::FILE* stream() const { return stream_; }
    // Closes the new file and renames it; false when either fails (the new
    // file is then removed and `path` is left as it was).
    bool commit();

private:
    void discard();

    std::string path_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};

}  // namespace vorla
