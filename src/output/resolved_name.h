// The name a path stands for before the file exists: two outputs that would
// overwrite each other ("out.c" and "./out.c", a link and its target, "a/../b"
// and "b") must be told apart from two that would not, also when neither
// file has been created yet.
#pragma once

#include <string>

namespace vorla {

// The absolute path `path` reaches: relative to the working directory,
// every symbolic link followed as far as the links exist (at most 40, as
// the kernel does), "." and empty parts dropped, ".." taking away the part
// before it. The part from the first missing name on is taken as written.
std::string resolvedName(const char* path);

}  // namespace vorla
