// PNG pictures through libpng, one row at a time: every colour type and bit
// depth expanded to 8-bit RGBA (palette and grey expanded, a transparency
// chunk turned into alpha, 16-bit samples cut to their high byte). An
// interlaced picture is decoded whole on the first readRow().
#pragma once

#include <memory>

#include "texture/pixel_rows.h"

namespace vorla {

class PngRows final : public PixelRows {
public:
    PngRows();
    ~PngRows() override;
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    [[nodiscard]] OpenResult open(ByteSource& source) override;
    [[nodiscard]] bool readRow(uint8_t* rgba) override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};

}  // namespace vorla
