// Windows bitmaps, 24 bits per pixel, uncompressed. The header gives the
// offset of the pixel data (byte 10), the 32-bit width and height (bytes 18
// and 22; a negative height marks rows stored top-down), the bits per pixel
// (byte 28) and the compression (byte 30). Each stored row holds three bytes
// per pixel, blue, green, red, padded to a multiple of four bytes.
#include <cstring>

#include "common/input.h"
#include "texture/readers.h"
#include "texture/resampled_texels.h"
#include "texture/texel_text.h"
#include "texture/texture_file.h"
#include "texture/texture_size.h"

namespace vorla {

namespace {

constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr std::size_t kHeaderBytes = 54;
constexpr int64_t kMaxSide = 65535;
// Whole pixels that fit in the row buffer.
constexpr std::size_t kPiecePixels = kRowBufferBytes / 3;

struct BmpLayout {
    uint64_t pixelOffset;
    uint16_t width, height;
    bool topDown;
    uint64_t stride;  // bytes of one stored row, padding included
};

enum class LayoutCheck { ok, unsupported, damaged };

// unsupported: another depth than 24 bits or a compressed bitmap; damaged:
// sides out of range or a file shorter than the rows it promises (the last
// row's padding need not be there).
LayoutCheck checkLayout(const uint8_t* header, uint64_t fileSize, BmpLayout& out) {
    const int32_t width = static_cast<int32_t>(loadU32(header + 18));
    const int32_t height = static_cast<int32_t>(loadU32(header + 22));
    const uint16_t bitsPerPixel = loadU16(header + 28);
    const uint32_t compression = loadU32(header + 30);
    if (bitsPerPixel != 24 || compression != 0) return LayoutCheck::unsupported;
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (width < 0 || width > kMaxSide || rows > kMaxSide) return LayoutCheck::damaged;
    out.pixelOffset = loadU32(header + 10);
    out.width = static_cast<uint16_t>(width);
    out.height = static_cast<uint16_t>(rows);
    out.topDown = height < 0;
    out.stride = (static_cast<uint64_t>(out.width) * 3 + 3) & ~uint64_t{3};
    if (out.width == 0 || out.height == 0) return LayoutCheck::ok;
    const uint64_t end = out.pixelOffset + (out.height - 1) * out.stride + out.width * uint64_t{3};
    return end <= fileSize ? LayoutCheck::ok : LayoutCheck::damaged;
}

}  // namespace

int8_t readBmpImage(ConversionState& st, const char* fileName, const char* writtenName, bool leaveUnsupported) {
    ReaderImage image(st, fileName, writtenName);
    if (!image.opened()) return -1;
    InputFile& file = image.file();
    uint8_t header[kHeaderBytes] = {};
    const bool headerRead = file.readExact(header, sizeof header);
    BmpLayout layout;
    const bool bitmap = file.size() >= 2 && loadU16(header) == kBmpMagic && headerRead;
    const LayoutCheck check = bitmap ? checkLayout(header, file.size(), layout) : LayoutCheck::damaged;
    if (check == LayoutCheck::unsupported && leaveUnsupported) return kBmpUnsupported;
    if (check != LayoutCheck::ok) {
        reportWrongVersion(st, fileName);
        return -2;
    }

    st.texture.textureWidth = layout.width;
    st.texture.textureHeight = layout.height;
    const TextureSize written = writtenTextureSize(layout.width, layout.height);
    const bool resized = resizedFrom(written, layout.width, layout.height);
    TexelArrayText text = materialTexelText(st, uint64_t{written.width} * written.height);
    // A resized image's pixels go through the box filter as blue, green, red.
    auto resampled = resampledTexels(text, layout.width, layout.height, written, 3,
                                     [](const uint8_t* bgr) { return bmpTexel(bgr[2], bgr[1], bgr[0]); });
    // The array begins with the picture's bottom row: the first stored row
    // of a bottom-up bitmap, the last of a top-down one.
    for (uint32_t i = 0; i < layout.height; ++i) {
        const uint32_t stored = layout.topDown ? layout.height - 1 - i : i;
        const bool placed = file.seekTo(layout.pixelOffset + stored * layout.stride);
        for (std::size_t done = 0; done < layout.width;) {
            std::size_t count = layout.width - done;
            if (count > kPiecePixels) count = kPiecePixels;
            const std::size_t bytes = count * 3;
            const std::size_t got = placed ? file.read(st.texture.rowBuffer, bytes) : 0;
            // A file cut short while it was read gives black pixels.
            if (got < bytes) std::memset(st.texture.rowBuffer + got, 0, bytes - got);
            const uint8_t* bgr = st.texture.rowBuffer;
            if (resized) {
                resampled.add(bgr, count);
            } else {
                text.addMany(count,
                             [bgr](std::size_t p) { return bmpTexel(bgr[3 * p + 2], bgr[3 * p + 1], bgr[3 * p]); });
            }
            done += count;
        }
    }
    if (resized) resampled.finish();
    text.finish();
    return 0;
}

}  // namespace vorla
