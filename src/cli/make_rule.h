// The dependency file of option -M: a make rule that names what the C file
// was made from, so that make converts the scene again when the scene or one
// of its textures changes.
//
//   DEST: SOURCE TEXTURE...
//
//   TEXTURE:
//
// Each texture also gets an empty rule of its own: when a texture is removed
// from the scene and from the disk, make takes the missing file as made
// instead of stopping at it. Names are written as make reads them back: a
// space, a tab, '#' and ':' after a '\', '$' doubled.
#pragma once

#include <string>
#include <vector>

#include "common/writer.h"

namespace vorla {

// `name` as a word of a make rule; false when it holds a byte that make
// cannot read in a file name (a line feed or another control byte, or ';',
// which begins a recipe whatever stands before it).
[[nodiscard]] bool makeWord(const std::string& name, std::string& word);

// The rule's text. False, and nothing written, when a name cannot stand in a
// make rule; `unnamed` is then that name.
[[nodiscard]] bool writeMakeRule(TextWriter& out, const std::string& target, const std::string& source,
                                 const std::vector<std::string>& textures, std::string& unnamed);

}  // namespace vorla
