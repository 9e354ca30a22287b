// Finding a texture image that a scene names.
#pragma once

#include "state/state.h"
#include "common/input.h"

namespace vorla {

// Opens the image for reading. Tries, relative to the current directory and
// then to the source scene's directory (absolute names as they are): the
// upper-cased name, the name as the scene wrote it, then a case-insensitive
// match of its file name within its directory. A '\' counts as '/'. The
// file opened is remembered in st.streams.textureFiles under `upperName`,
// and the name it was opened under in st.streams.texturePaths.
[[nodiscard]] bool openTextureFile(ConversionState& st, const char* upperName, const char* originalName, InputFile& file);

// Finds the image as openTextureFile() does and remembers it in
// st.streams.textureFiles only, for a texture the run does not read (no
// output may replace it all the same); nothing when there is none.
void identifyTextureFile(ConversionState& st, const char* upperName, const char* originalName);

}  // namespace vorla
