// Autodesk Animator CEL images: magic 0x9119, 16-bit width and height, a
// 256-entry palette of 6-bit components at offset 32 and one index byte per
// pixel from offset 800, row after row, the picture's bottom row first as the
// texel array lists them.
#include <cstring>

#include "texture/texture_builder.h"
#include "texture/texture_decoders.h"

namespace vorla {

namespace {

constexpr uint16_t kCelMagic = 0x9119;
constexpr uint64_t kPaletteOffset = 32;
constexpr uint64_t kPixelOffset = 800;
// Index bytes read at a time: the rows lie back to back, so they stream in
// pieces whatever the width.
constexpr std::size_t kPiece = 1024;

}  // namespace

DecodedTexture decodeCel(InputFile& file, const FormatRequest* formats) {
    uint8_t header[6] = {};
    const bool headerRead = file.readExact(header, sizeof header);
    if (file.size() < 2 || loadU16(header) != kCelMagic) return failedDecode(TextureStatus::wrongMagic);
    if (!headerRead) return failedDecode(TextureStatus::cutShort);
    const uint16_t width = loadU16(header + 2);
    const uint16_t height = loadU16(header + 4);
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (file.size() < kPixelOffset + pixels) return failedDecode(TextureStatus::cutShort);

    uint8_t palette[768];
    if (!file.seekTo(kPaletteOffset) || !file.readExact(palette, sizeof palette)) {
        return failedDecode(TextureStatus::cutShort);
    }
    // Each entry as a pixel: its three components as they are (the texel
    // rule is that of the palette's own 6-bit values), alpha unused.
    uint8_t entries[256][4];
    for (int i = 0; i < 256; ++i) {
        std::memcpy(entries[i], palette + 3 * i, 3);
        entries[i][3] = 255;
    }
    TextureBuilder builder(width, height, TexelRule::celPalette, RowOrder::bottomFirst, formats);
    if (!file.seekTo(kPixelOffset)) return failedDecode(TextureStatus::cutShort);
    uint8_t indices[kPiece];
    uint8_t rgba[4 * kPiece];
    for (uint64_t left = pixels; left > 0;) {
        const std::size_t piece = left < kPiece ? static_cast<std::size_t>(left) : kPiece;
        const std::size_t got = file.read(indices, piece);
        // A file that shrank while it was read gives palette entry 0.
        if (got < piece) std::memset(indices + got, 0, piece - got);
        for (std::size_t i = 0; i < piece; ++i) std::memcpy(rgba + 4 * i, entries[indices[i]], 4);
        builder.addPixels(rgba, piece);
        left -= piece;
    }
    return builder.finish();
}

}  // namespace vorla
