// Finding a texture image that a scene names.
#pragma once

#include <cstddef>
#include <string>

#include "state/state.h"
#include "common/input.h"

namespace vorla {

// The name with its first 16 bytes upper-cased: the spelling the lookup
// tries first.
constexpr std::size_t kUpperCasedTextureNameBytes = 16;
[[nodiscard]] std::string upperCasedTextureName(const std::string& name);

// Opens the image the scene names `wholeName` (whole, as the scene wrote it)
// for reading. Tries, relative to the current directory and then to the
// source scene's directory (absolute names as they are): the name with its
// first 16 bytes upper-cased, the name as the scene wrote it, then a
// case-insensitive match of its file name within its directory; and when
// none is found, the same three spellings of its last part after the last
// '/' or '\' in the scene's directory. A '\' counts as '/'. The file
// opened is remembered in st.streams.textureFiles under `shownName` (the
// name as the console shows it), and the name it was opened under in
// st.streams.texturePaths (with -g only when no earlier name there reaches
// the same file). `opened`, when given, receives the file's identity (all
// zero when it cannot be told).
[[nodiscard]] bool openTextureFile(ConversionState& st, const char* shownName, const std::string& wholeName, InputFile& file,
                                   FileIdentity* opened = nullptr);

// Finds the image as openTextureFile() does and remembers it in
// st.streams.textureFiles only, for a texture the run does not read (no
// output may replace it all the same); nothing when there is none.
void identifyTextureFile(ConversionState& st, const char* shownName, const std::string& wholeName);

}  // namespace vorla
