// Why a texture file could not be converted, said from its own bytes: the
// hint line the console prints after the error (or, with -k, the warning)
// that names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "texture/texture_kind.h"

namespace vorla {

// What the hint looks at: the file's first bytes, its last bytes and its
// size (both pieces may be shorter than asked when the file is).
struct TextureFileBytes {
    static constexpr std::size_t kHead = 64;
    static constexpr std::size_t kTail = 12;
    uint8_t head[kHead] = {};
    std::size_t headCount = 0;
    uint8_t tail[kTail] = {};
    std::size_t tailCount = 0;
    uint64_t size = 0;
};

// The hint for a file of that kind (by its name) that its reader refused,
// without "Hint: " and the line's ends; empty when the bytes say nothing
// more. In this order:
//   "the file is empty"
//   "the file is a PNG picture by its bytes; -t reads it named .png" (JPEG
//     ".jpg", TGA ".tga", BMP ".bmp", CEL ".cel"; for BMP and CEL "it is read
//     named ..."), for a file whose bytes are another kind than its name's
//   "the file is a BMP of N bits; -t reads it" (without -t; 1, 4, 8, 16 or 32
//     bits, uncompressed or of bit fields)
//   "the file is a compressed BMP (RLE8), which is not read" (RLE4 likewise)
//   "the file is cut short at byte N of the M its header gives" (BMP, CEL)
//   "the file is cut short at byte N, before its picture ends" (a PNG
//     without its end chunk, a JPEG without its end marker)
[[nodiscard]] std::string textureHint(TextureKind kind, const TextureFileBytes& bytes, bool modernTextures);

}  // namespace vorla
