#include "texture/picture_reader.h"

#include <cstring>
#include <memory>
#include <vector>

#include "texture/readers.h"
#include "texture/stb_reader.h"
#include "texture/top_down_texels.h"

namespace vorla {

int8_t readPictureRows(ConversionState& st, const char* fileName, PixelRows& rows, ByteSource& source) {
    switch (rows.open(source)) {
    case OpenResult::ok:
        break;
    case OpenResult::tooLarge:
        reportTooLarge(st, fileName, rows.info().width, rows.info().height);
        return -2;
    case OpenResult::notThisFormat:
    case OpenResult::damaged:
        reportWrongVersion(st, fileName);
        return -2;
    }
    const PictureInfo& info = rows.info();
    // Sides of at most 65,535, as the decoders' size rule ensures.
    const auto width = static_cast<uint16_t>(info.width), height = static_cast<uint16_t>(info.height);
    TopDownTexels texels(width, height, info.hasAlpha);
    std::vector<uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (uint32_t y = 0; y < height; ++y) {
        if (!rows.readRow(row.data())) {
            reportWrongVersion(st, fileName);
            return -2;
        }
        texels.addRow(row.data());
    }
    st.texture.textureWidth = width;
    st.texture.textureHeight = height;
    TexelArrayText text = materialTexelText(st, uint64_t{texels.written().width} * texels.written().height);
    texels.write(text);
    return 0;
}

PictureFormat pictureFormat(const uint8_t* head, std::size_t count) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (count >= 8 && std::memcmp(head, kPngSignature, 8) == 0) return PictureFormat::png;
    if (count >= 2 && head[0] == 0xFF && head[1] == 0xD8) return PictureFormat::jpeg;
    return PictureFormat::other;
}

int8_t readPictureImage(ConversionState& st, const char* fileName, const char* writtenName, bool bitmap) {
    ReaderImage image(st, fileName, writtenName);
    if (!image.opened()) return -1;
    InputFile& file = image.file();
    uint8_t head[8] = {};
    const std::size_t got = file.read(head, sizeof head);
    if (!file.seekTo(0)) {
        reportWrongVersion(st, fileName);
        return -2;
    }
    // A bitmap is decoded here only when the BMP reader handed it over, and
    // only bitmaps are: a BMP under another extension is not converted.
    const bool bitmapFile = got >= 2 && head[0] == 'B' && head[1] == 'M';
    if (bitmapFile != bitmap) {
        reportWrongVersion(st, fileName);
        return -2;
    }
    const PictureFormat format = bitmap ? PictureFormat::other : pictureFormat(head, got);
    if (format == PictureFormat::other) return readStbPicture(st, fileName, file);
    const std::unique_ptr<PixelRows> rows = format == PictureFormat::png ? makePngRows() : makeJpegRows();
    InputFileSource source(file);
    return readPictureRows(st, fileName, *rows, source);
}

}  // namespace vorla
