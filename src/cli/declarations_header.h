// The declarations header of option -d: an include guard around one extern
// declaration per array and function that the C file defines, written to a
// new file beside the header's name (output/whole_file.h) and put in its
// place only when the conversion is complete, so the header is whole or absent.
#pragma once

#include <cstdio>
#include <string>

#include "common/writer.h"

namespace vorla {

// The guard macro: the identifier prefix and the file-name part of `path`
// (after the last '/' or '\') by the identifier rule, in capitals, with "_H"
// at its end unless it ends so already; "H_" before it when it would not
// begin with a letter. "dir/scene.h" gives SCENE_H, "level-2" LEVEL_2_H,
// and with the prefix "l1_" "l2/scene.h" gives L1_SCENE_H, so that two
// levels' headers of one name can be included together.
std::string headerGuard(const char* prefix, const char* path);

// "#ifndef GUARD", "#define GUARD" and an empty line.
void writeHeaderOpening(TextWriter& out, const std::string& guard);
// An empty line and "#endif".
void writeHeaderClosing(TextWriter& out);

}  // namespace vorla
