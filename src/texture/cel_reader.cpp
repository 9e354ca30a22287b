// Autodesk Animator CEL images: magic 0x9119, 16-bit width and height, a
// 256-entry palette of 6-bit components at offset 32 and one index byte per
// pixel from offset 800, row after row.
#include <cstring>

#include "common/input.h"
#include "texture/readers.h"
#include "texture/resampled_texels.h"
#include "texture/texel_text.h"
#include "texture/texture_file.h"
#include "texture/texture_size.h"

namespace vorla {

namespace {

constexpr uint16_t kCelMagic = 0x9119;
constexpr uint64_t kPaletteOffset = 32;
constexpr uint64_t kPixelOffset = 800;

// An image written at another size: the box filter averages the palette
// entries' own three bytes, and the texel is the palette word of the average.
void writeResampledCel(ConversionState& st, InputFile& file, uint16_t width, uint16_t height,
                       const uint8_t (&palette)[768]) {
    const TextureSize written = writtenTextureSize(width, height);
    TexelArrayText text = materialTexelText(st, uint64_t{written.width} * written.height);
    auto resampled = resampledTexels(text, width, height, written, 3,
                                     [](const uint8_t* rgb) { return celPaletteWord(rgb[0], rgb[1], rgb[2]); });
    constexpr std::size_t kPiece = 1024;
    uint8_t components[3 * kPiece];
    uint64_t left = static_cast<uint64_t>(width) * height;
    while (left > 0) {
        const std::size_t piece = left < kPiece ? static_cast<std::size_t>(left) : kPiece;
        const std::size_t got = file.read(st.texture.rowBuffer, piece);
        if (got < piece) std::memset(st.texture.rowBuffer + got, 0, piece - got);
        for (std::size_t i = 0; i < piece; ++i) std::memcpy(components + 3 * i, palette + 3 * st.texture.rowBuffer[i], 3);
        resampled.add(components, piece);
        left -= piece;
    }
    resampled.finish();
    text.finish();
}

}  // namespace

int8_t readCelImage(ConversionState& st, const char* fileName, const char* writtenName) {
    report(st, LineKind::trace, "<CEL Fmt>\n");
    ReaderImage image(st, fileName, writtenName);
    if (!image.opened()) return -1;
    InputFile& file = image.file();
    uint8_t header[6] = {};
    const bool headerRead = file.readExact(header, sizeof header);
    if (file.size() < 2 || loadU16(header) != kCelMagic || !headerRead) {
        reportWrongVersion(st, fileName);
        return -2;
    }
    const uint16_t width = loadU16(header + 2);
    const uint16_t height = loadU16(header + 4);
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (file.size() < kPixelOffset + pixels) {
        reportWrongVersion(st, fileName);
        return -2;
    }

    uint8_t palette[768];
    if (!file.seekTo(kPaletteOffset) || !file.readExact(palette, sizeof palette)) {
        reportWrongVersion(st, fileName);
        return -2;
    }
    uint16_t* words = reinterpret_cast<uint16_t*>(st.tables.scratch);
    for (int i = 0; i < 256; ++i) words[i] = celPaletteWord(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);

    st.texture.textureWidth = width;
    st.texture.textureHeight = height;
    if (textureResized(width, height)) {
        writeResampledCel(st, file, width, height, palette);
        return 0;
    }
    TexelArrayText text = materialTexelText(st, pixels);
    // Each pixel's text is that of its palette entry: made once per image.
    TexelPaletteText paletteText;
    paletteText.prepare(words);
    // The rows lie back to back: the pixel bytes stream through the row
    // buffer in pieces, whatever the width.
    uint64_t left = pixels;
    while (left > 0) {
        const std::size_t piece = left < kRowBufferBytes ? static_cast<std::size_t>(left) : kRowBufferBytes;
        const std::size_t got = file.read(st.texture.rowBuffer, piece);
        // A file cut short while it was read gives palette entry 0.
        if (got < piece) std::memset(st.texture.rowBuffer + got, 0, piece - got);
        text.addIndexed(paletteText, st.texture.rowBuffer, piece);
        left -= piece;
    }
    text.finish();
    return 0;
}

}  // namespace vorla
