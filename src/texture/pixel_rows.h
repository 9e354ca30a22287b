// The common shape of the streaming picture decoders (PNG through libpng,
// JPEG through libjpeg-turbo): the bytes come from a ByteSource, open() reads
// the header only, and readRow() hands over one row at a time from the top,
// as 8-bit RGBA. A decoder holds the state of one row, except for pictures
// that cannot be read row by row (interlaced PNG, progressive or otherwise
// multi-scan JPEG): those are decoded whole, and only up to
// kMaxWholePicturePixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "texture/decoded_texture.h"

namespace vorla {

// Where a decoder gets its bytes. read() returns how many it delivered;
// fewer than asked for means the end of the data.
struct ByteSource {
    virtual std::size_t read(void* destination, std::size_t count) = 0;

protected:
    ~ByteSource() = default;
};

// Neither side of any picture may exceed this (texture sizes are 16-bit).
constexpr uint32_t kMaxPictureSide = 65535;
// A picture that must be decoded whole is held as 8-bit RGBA (PNG) or as
// 16-bit DCT coefficients (JPEG): 64 MiB or at most 96 MiB at this bound.
constexpr uint64_t kMaxWholePicturePixels = 16000000;

struct PictureInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    // An alpha channel, grey + alpha, or a PNG transparency chunk (palette
    // alphas or a grey or RGB colour key): the alpha bit then follows alpha.
    bool hasAlpha = false;
    // Decoded whole before the first row (interlaced, progressive).
    bool readWhole = false;
};

// The size rule of both decoders: ok, tooLarge, or damaged for a side of 0.
[[nodiscard]] TextureStatus checkPictureSize(uint32_t width, uint32_t height, bool readWhole);

class PixelRows {
public:
    virtual ~PixelRows() = default;

    // Reads the header: ok, wrongMagic (the signature is not this
    // decoder's), damaged (a header that is broken, truncated or of a kind
    // not read) or tooLarge. info() is valid after ok, and its size (what
    // the header declares) and readWhole after tooLarge.
    [[nodiscard]] virtual TextureStatus open(ByteSource& source) = 0;
    // Writes the next row, info().width * 4 bytes of RGBA (alpha 255 where
    // the picture has none). False when the data is damaged or ends early,
    // and from then on; the rows given before must then be discarded. The
    // call that gives the last row also reads the rest of the file up to its
    // end marker, so a file cut after its last row fails there too.
    [[nodiscard]] virtual bool readRow(uint8_t* rgba) = 0;

    const PictureInfo& info() const { return info_; }

protected:
    PictureInfo info_;
};

// PNG through libpng: every colour type and bit depth expanded to 8-bit
// RGBA (palette and grey expanded, a transparency chunk turned into alpha,
// 16-bit samples cut to their high byte); an interlaced picture is decoded
// whole on the first readRow().
[[nodiscard]] std::unique_ptr<PixelRows> makePngRows();
// JPEG through libjpeg-turbo, grey expanded and alpha 255; a progressive (or
// any multi-scan) picture is decoded whole by the library before its first
// row. Grey and YCbCr/RGB pictures are read; CMYK and YCCK ones are refused
// as damaged.
[[nodiscard]] std::unique_ptr<PixelRows> makeJpegRows();

}  // namespace vorla
