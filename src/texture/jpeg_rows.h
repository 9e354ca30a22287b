// JPEG pictures through libjpeg-turbo, one row at a time, as 8-bit RGBA
// (grey expanded, alpha 255). A progressive (or any multi-scan) JPEG is
// decoded whole by the library before its first row. Grey and YCbCr/RGB
// pictures are read; CMYK and YCCK ones are refused as damaged.
#pragma once

#include <memory>

#include "texture/pixel_rows.h"

namespace vorla {

class JpegRows final : public PixelRows {
public:
    JpegRows();
    ~JpegRows() override;
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    [[nodiscard]] OpenResult open(ByteSource& source) override;
    [[nodiscard]] bool readRow(uint8_t* rgba) override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};

}  // namespace vorla
