// Which image reader a texture map's file name selects.
#pragma once

#include <string_view>

namespace vorla {

enum class TextureKind { none, cel, bmp, decoded };

// The extension after the last '.' of the file-name part (what follows the
// last '/' or '\'; exporters write Windows paths such as ".\wall.jpg"), on
// its first three characters in either case: CEL, BMP and, when
// `decodedImages` (option -t), PNG, TGA, JPG and JPE (".jpeg"). So
// "a.b.cel" and "wall.cels" select the CEL reader; a file-name part without
// a '.', or with fewer than three characters after it, selects none.
[[nodiscard]] TextureKind textureKind(std::string_view fileName, bool decodedImages);

}  // namespace vorla
