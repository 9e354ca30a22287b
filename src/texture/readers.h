// The image readers that fill a texel array, and the texel conversions they
// use. A reader is called after the array's opening line is written; on
// success it writes the texels and the closing text, sets textureWidth and
// textureHeight and returns 0. It returns -1 when the image cannot be
// located and -2 when the file is not one it can convert (wrong magic number,
// a file shorter than its header and pixels, an unsupported layout); on a
// negative result it has written nothing and changed neither size. A reader
// whose image is not one the texture memory takes as it is writes it
// resampled to its written size (texture/texture_size.h).
//
// fileName is the upper-cased name used in messages; writtenName is the name
// as the scene wrote it, which the lookup tries second.
#pragma once

#include <cstdint>

#include "state/state.h"
#include "texture/texel_text.h"

namespace vorla {

int8_t readCelImage(ConversionState& st, const char* fileName, const char* writtenName);
// With leaveUnsupported, a bitmap of another depth than 24 bits or a
// compressed one is left to another reader: kBmpUnsupported, nothing printed
// or written.
constexpr int8_t kBmpUnsupported = -3;
int8_t readBmpImage(ConversionState& st, const char* fileName, const char* writtenName, bool leaveUnsupported = false);

// A CEL palette entry (components 0..63) as a texel, built in 16-bit
// arithmetic: larger components spill into the neighbouring field.
inline uint16_t celPaletteWord(uint8_t r, uint8_t g, uint8_t b) {
    uint16_t word = static_cast<uint16_t>(r >> 1);
    word = static_cast<uint16_t>(static_cast<uint16_t>(word << 5) | (g >> 1));
    word = static_cast<uint16_t>(static_cast<uint16_t>(word << 5) | (b >> 1));
    return static_cast<uint16_t>(word << 1);
}

// A 24-bit pixel as a texel; alpha is set unless all three 5-bit fields are 0.
inline uint16_t bmpTexel(uint8_t r, uint8_t g, uint8_t b) {
    const unsigned r5 = r >> 3, g5 = g >> 3, b5 = b >> 3;
    const unsigned alpha = (r5 | g5 | b5) != 0 ? 1u : 0u;
    return static_cast<uint16_t>((r5 << 11) | (g5 << 6) | (b5 << 1) | alpha);
}

// The text of the texel array of the material record in work, `total`
// texels; with -v the texels are also kept for the picture.
inline TexelArrayText materialTexelText(ConversionState& st, uint64_t total) {
    return TexelArrayText(st.streams.output, total, st.record.beginTexels(st.registry.materialCount),
                          kMaxRecordedTexels);
}

// The messages of a reader that fails.
void reportNotLocated(ConversionState& st, const char* fileName);  // result -1
void reportWrongVersion(ConversionState& st, const char* fileName);  // result -2

// The image one reader converts: opened into st.streams.image through the texture
// lookup, closed when the reader returns. When it cannot be opened, the
// "can't be located" message has been printed.
class ReaderImage {
public:
    ReaderImage(ConversionState& st, const char* fileName, const char* writtenName);
    ~ReaderImage() { file_.close(); }
    ReaderImage(const ReaderImage&) = delete;
    ReaderImage& operator=(const ReaderImage&) = delete;
    bool opened() const { return opened_; }
    InputFile& file() { return file_; }

private:
    InputFile& file_;
    bool opened_;
};

}  // namespace vorla
