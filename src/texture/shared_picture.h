// One picture, one texel array: with -g a material whose texture is decoded
// from a file that an earlier material's array was written from, to the
// very same texels (format, size, palette and alpha included), loads that
// array instead of writing a copy. Two names that reach one file (a path
// the scene's author had and the file beside the scene, a link) are one
// file; two files of equal bytes are two pictures.
#pragma once

#include <vector>

#include "gfx/written_texture.h"
#include "output/file_identity.h"
#include "state/state.h"

namespace vorla {

// The two textures would be written as the same array and loaded alike:
// the same size, format and packing, texels, palette and alpha.
[[nodiscard]] bool sameWrittenTexture(const WrittenTexture& a, const WrittenTexture& b);

// The first of `written` decoded from `file` to the same texture, or null.
[[nodiscard]] const WrittenPicture* findWrittenPicture(const std::vector<WrittenPicture>& written,
                                                       const FileIdentity& file, const WrittenTexture& texture);

}  // namespace vorla
