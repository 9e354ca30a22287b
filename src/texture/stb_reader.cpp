#include "texture/stb_reader.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "texture/pixel_rows.h"
#include "texture/texture_builder.h"

namespace {

// No block stb asks for may exceed what the largest accepted picture needs
// (kMaxWholePicturePixels of RGBA, with room to spare), so that a header
// that lies about its picture fails instead of taking the machine's memory.
constexpr std::size_t kLargestDecoderBlock = 256u << 20;

// Zero-filled, so that no pixel can carry over what the heap held before.
void* boundedMalloc(std::size_t bytes) { return bytes <= kLargestDecoderBlock ? std::calloc(1, bytes) : nullptr; }
// The TGA and BMP loaders never grow a block; stb still needs the macro.
[[maybe_unused]] void* boundedRealloc(void* block, std::size_t bytes) {
    return bytes <= kLargestDecoderBlock ? std::realloc(block, bytes) : nullptr;
}

}  // namespace

// stb_image is compiled here and nowhere else, with its functions internal to
// this file and only the decoders this reader needs (TGA, and BMP for the
// bitmaps the BMP reader does not convert). The picture comes
// through callbacks over an InputFile, so stb never opens a file itself.
#define STBI_MALLOC(bytes) boundedMalloc(bytes)
#define STBI_REALLOC(block, bytes) boundedRealloc(block, bytes)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

namespace vorla {

namespace {

// The file as stb reads it. stb fills its own buffer with its first read
// and refills it whenever it needs a byte more; larger blocks it reads
// straight into their destination. Some of its loaders carry on with
// whatever a short read left in memory, so the source itself notes when the
// decoder wanted bytes that the file does not have: a refill at the end, or
// a block read that came up short.
struct Source {
    InputFile& file;
    char* refillBuffer = nullptr;
    bool overrun = false;

    explicit Source(InputFile& f) : file(f) {}
};

int readCallback(void* user, char* data, int size) {
    Source& source = *static_cast<Source*>(user);
    if (source.refillBuffer == nullptr) source.refillBuffer = data;
    if (size <= 0) return 0;
    const std::size_t wanted = static_cast<std::size_t>(size);
    const std::size_t got = source.file.read(data, wanted);
    if (got == 0 || (data != source.refillBuffer && got < wanted)) source.overrun = true;
    return static_cast<int>(got);
}

// stb skips forward by n, or steps back by -n; the move is cut at the ends,
// so it stays within the file and cannot fail.
void skipCallback(void* user, int n) {
    InputFile& file = static_cast<Source*>(user)->file;
    if (n >= 0) {
        (void)file.skip(static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(n), file.remaining())));
    } else {
        const uint64_t back = std::min<uint64_t>(static_cast<uint64_t>(-static_cast<int64_t>(n)), file.tell());
        (void)file.skip(-static_cast<int64_t>(back));
    }
}

int eofCallback(void* user) { return static_cast<Source*>(user)->file.remaining() == 0 ? 1 : 0; }

const stbi_io_callbacks kCallbacks = {readCallback, skipCallback, eofCallback};

struct PixelsFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

DecodedTexture decodeStbPicture(InputFile& file, const FormatRequest* formats) {
    // The size comes from the header alone, so that a huge picture is
    // refused before anything is decoded.
    Source header(file);
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_callbacks(&kCallbacks, &header, &width, &height, &channels) == 0 || width < 1 ||
        height < 1 || !file.seekTo(0)) {
        return failedDecode(TextureStatus::wrongMagic);
    }
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    const TextureStatus size = checkPictureSize(w, h, true);
    if (size != TextureStatus::ok) return failedDecode(size, w, h);
    Source whole(file);
    int decodedWidth = 0, decodedHeight = 0;
    std::unique_ptr<stbi_uc, PixelsFree> pixels(
        stbi_load_from_callbacks(&kCallbacks, &whole, &decodedWidth, &decodedHeight, &channels, 4));
    if (pixels == nullptr || whole.overrun || decodedWidth != width || decodedHeight != height) {
        return failedDecode(TextureStatus::damaged);
    }

    // A TGA of 32 bits (or 16 with its attribute bit), a BMP with an alpha
    // mask.
    const bool hasAlpha = channels == 2 || channels == 4;
    TextureBuilder builder(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                           hasAlpha ? TexelRule::alphaBit : TexelRule::opaque, RowOrder::topFirst, formats);
    builder.addPixels(pixels.get(), std::size_t{w} * h);
    return builder.finish();
}

}  // namespace vorla
