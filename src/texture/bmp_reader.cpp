// Windows bitmaps, 24 bits per pixel, uncompressed. The header gives the
// offset of the pixel data (byte 10), the 32-bit width and height (bytes 18
// and 22; a negative height marks rows stored top-down), the bits per pixel
// (byte 28) and the compression (byte 30). Each stored row holds three bytes
// per pixel, blue, green, red, padded to a multiple of four bytes.
#include <cstring>

#include "texture/texture_builder.h"
#include "texture/texture_decoders.h"

namespace vorla {

namespace {

constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr std::size_t kHeaderBytes = 54;
constexpr int64_t kMaxSide = 65535;
// Pixels read at a time.
constexpr std::size_t kPiecePixels = 1024;

struct BmpLayout {
    uint64_t pixelOffset;
    uint16_t width, height;
    bool topDown;
    uint64_t stride;  // bytes of one stored row, padding included
};

// unsupportedLayout: another depth than 24 bits or a compressed bitmap;
// badHeader: sides out of range; cutShort: a file shorter than the rows it
// promises (the last row's padding need not be there).
TextureStatus checkLayout(const uint8_t* header, uint64_t fileSize, BmpLayout& out) {
    const int32_t width = static_cast<int32_t>(loadU32(header + 18));
    const int32_t height = static_cast<int32_t>(loadU32(header + 22));
    const uint16_t bitsPerPixel = loadU16(header + 28);
    const uint32_t compression = loadU32(header + 30);
    if (bitsPerPixel != 24 || compression != 0) return TextureStatus::unsupportedLayout;
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (width < 0 || width > kMaxSide || rows > kMaxSide) return TextureStatus::badHeader;
    out.pixelOffset = loadU32(header + 10);
    out.width = static_cast<uint16_t>(width);
    out.height = static_cast<uint16_t>(rows);
    out.topDown = height < 0;
    out.stride = (static_cast<uint64_t>(out.width) * 3 + 3) & ~uint64_t{3};
    if (out.width == 0 || out.height == 0) return TextureStatus::ok;
    const uint64_t end = out.pixelOffset + (out.height - 1) * out.stride + out.width * uint64_t{3};
    return end <= fileSize ? TextureStatus::ok : TextureStatus::cutShort;
}

}  // namespace

DecodedTexture decodeBmp(InputFile& file, const FormatRequest* formats) {
    uint8_t header[kHeaderBytes] = {};
    const bool headerRead = file.readExact(header, sizeof header);
    if (file.size() < 2 || loadU16(header) != kBmpMagic) return failedDecode(TextureStatus::wrongMagic);
    if (!headerRead) return failedDecode(TextureStatus::cutShort);
    BmpLayout layout;
    const TextureStatus check = checkLayout(header, file.size(), layout);
    if (check != TextureStatus::ok) return failedDecode(check);

    // The texture begins with the picture's bottom row: the first stored row
    // of a bottom-up bitmap, the last of a top-down one.
    TextureBuilder builder(layout.width, layout.height, TexelRule::opaque, RowOrder::bottomFirst, formats);
    uint8_t bgr[3 * kPiecePixels];
    uint8_t rgba[4 * kPiecePixels];
    for (uint32_t i = 0; i < layout.height; ++i) {
        const uint32_t stored = layout.topDown ? layout.height - 1 - i : i;
        const bool placed = file.seekTo(layout.pixelOffset + stored * layout.stride);
        for (std::size_t done = 0; done < layout.width;) {
            const std::size_t count = layout.width - done < kPiecePixels ? layout.width - done : kPiecePixels;
            const std::size_t bytes = count * 3;
            const std::size_t got = placed ? file.read(bgr, bytes) : 0;
            // A file that shrank while it was read gives black pixels.
            if (got < bytes) std::memset(bgr + got, 0, bytes - got);
            for (std::size_t p = 0; p < count; ++p) {
                rgba[4 * p] = bgr[3 * p + 2];
                rgba[4 * p + 1] = bgr[3 * p + 1];
                rgba[4 * p + 2] = bgr[3 * p];
                rgba[4 * p + 3] = 255;
            }
            builder.addPixels(rgba, count);
            done += count;
        }
    }
    return builder.finish();
}

}  // namespace vorla
