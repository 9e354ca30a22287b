// The reader of option -t's pictures. PNG (through libpng) and JPEG (through
// libjpeg-turbo) are read row by row, in memory that does not grow with the
// picture, except interlaced PNGs and progressive JPEGs, which are decoded
// whole up to kMaxWholePicturePixels. The content decides, not the name:
// anything else (TGA, and the bitmaps the BMP reader leaves to this one)
// goes to stb_image (texture/stb_reader.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/input.h"
#include "state/state.h"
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

// fileName: the upper-cased name, for the messages; writtenName: the name as
// the scene wrote it, for the lookup. Returns 0 on success, -1 when no file
// is found, -2 when the file is not a picture that can be decoded, is cut
// short or damaged, or is too large (a side above 65,535, or a picture read
// whole above kMaxWholePicturePixels: "is too large (WxH)"). On a negative
// result nothing is written and textureWidth/textureHeight keep their
// values. A BMP file is decoded only when `bitmap` (the BMP reader left it
// to this one); otherwise it is refused like any file of another kind.
int8_t readPictureImage(ConversionState& st, const char* fileName, const char* writtenName, bool bitmap = false);

// The texels of one picture from a row decoder opened on `source`, written
// only once every row decoded; the same results as readPictureImage for a
// PNG or JPEG file, the file already located.
int8_t readPictureRows(ConversionState& st, const char* fileName, PixelRows& rows, ByteSource& source);

}  // namespace vorla
