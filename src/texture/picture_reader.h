// The decoder of option -t's pictures. PNG (through libpng) and JPEG (through
// libjpeg-turbo) are read row by row, in memory that does not grow with the
// picture, except interlaced PNGs and progressive JPEGs, which are decoded
// whole up to kMaxWholePicturePixels. The content decides, not the name:
// anything else (TGA, and the bitmaps the BMP decoder leaves to this one)
// goes to stb_image (texture/stb_reader.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/input.h"
#include "texture/decoded_texture.h"
#include "texture/pixel_rows.h"

namespace vorla {

// An open InputFile as a decoder's byte source: its bounded reads, from its
// current position.
class InputFileSource final : public ByteSource {
public:
    explicit InputFileSource(InputFile& file) : file_(file) {}
    std::size_t read(void* destination, std::size_t count) override { return file_.read(destination, count); }

private:
    InputFile& file_;
};

enum class PictureFormat { png, jpeg, other };
// By the file's first bytes: the PNG signature, a JPEG's start-of-image
// marker, or anything else.
[[nodiscard]] PictureFormat pictureFormat(const uint8_t* head, std::size_t count);

// The picture in `file`, open at its start. Fails with wrongMagic for a file
// of no kind read here, damaged for one cut short or broken, tooLarge (with
// the declared size) for a side above 65,535 or a picture read whole above
// kMaxWholePicturePixels. A BMP file is decoded only when `bitmap` (the BMP
// decoder left it to this one); otherwise it is refused (wrongMagic) like any
// file of another kind, and with `bitmap` every file but a BMP is.
[[nodiscard]] DecodedTexture decodePicture(InputFile& file, bool bitmap = false,
                                           const FormatRequest* formats = nullptr);

// The picture of a row decoder opened on `source`: the same results as
// decodePicture for a PNG or JPEG file.
[[nodiscard]] DecodedTexture decodePictureRows(PixelRows& rows, ByteSource& source,
                                               const FormatRequest* formats = nullptr);

}  // namespace vorla
