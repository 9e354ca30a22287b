#include "texture/picture_reader.h"

#include <cstring>
#include <memory>
#include <vector>

#include "texture/stb_reader.h"
#include "texture/texture_builder.h"

namespace vorla {

DecodedTexture decodePictureRows(PixelRows& rows, ByteSource& source, const FormatRequest* formats) {
    const TextureStatus opened = rows.open(source);
    if (opened != TextureStatus::ok) {
        return opened == TextureStatus::tooLarge ? failedDecode(opened, rows.info().width, rows.info().height)
                                                 : failedDecode(opened);
    }
    const PictureInfo& info = rows.info();
    // Sides of at most 65,535, as the decoders' size rule ensures.
    const auto width = static_cast<uint16_t>(info.width), height = static_cast<uint16_t>(info.height);
    TextureBuilder builder(width, height, info.hasAlpha ? TexelRule::alphaBit : TexelRule::opaque,
                           RowOrder::topFirst, formats);
    std::vector<uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (uint32_t y = 0; y < height; ++y) {
        // The rows given before a failure are dropped with the builder.
        if (!rows.readRow(row.data())) return failedDecode(TextureStatus::damaged);
        builder.addPixels(row.data(), width);
    }
    return builder.finish();
}

PictureFormat pictureFormat(const uint8_t* head, std::size_t count) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (count >= 8 && std::memcmp(head, kPngSignature, 8) == 0) return PictureFormat::png;
    if (count >= 2 && head[0] == 0xFF && head[1] == 0xD8) return PictureFormat::jpeg;
    return PictureFormat::other;
}

DecodedTexture decodePicture(InputFile& file, bool bitmap, const FormatRequest* formats) {
    uint8_t head[8] = {};
    const std::size_t got = file.read(head, sizeof head);
    if (!file.seekTo(0)) return failedDecode(TextureStatus::damaged);
    // A bitmap is decoded here only when the BMP decoder handed it over, and
    // only bitmaps are: a BMP under another extension is not converted.
    const bool bitmapFile = got >= 2 && head[0] == 'B' && head[1] == 'M';
    if (bitmapFile != bitmap) return failedDecode(TextureStatus::wrongMagic);
    const PictureFormat format = bitmap ? PictureFormat::other : pictureFormat(head, got);
    if (format == PictureFormat::other) return decodeStbPicture(file, formats);
    const std::unique_ptr<PixelRows> rows = format == PictureFormat::png ? makePngRows() : makeJpegRows();
    InputFileSource source(file);
    return decodePictureRows(*rows, source, formats);
}

}  // namespace vorla
