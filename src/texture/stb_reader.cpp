#include "texture/stb_reader.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "texture/jpeg_check.h"
#include "texture/readers.h"
#include "texture/resampled_texels.h"
#include "texture/texel_text.h"
#include "texture/texture_file.h"
#include "texture/texture_size.h"

namespace {

// No block stb asks for may exceed what the largest accepted picture needs
// (16,000,000 pixels of 16-bit RGBA plus a filter byte per row), so a
// compressed stream that inflates far beyond its picture fails instead of
// taking the machine's memory.
constexpr std::size_t kLargestDecoderBlock = 256u << 20;

// Zero-filled, so that no pixel can carry over what the heap held before.
void* boundedMalloc(std::size_t bytes) { return bytes <= kLargestDecoderBlock ? std::calloc(1, bytes) : nullptr; }
void* boundedRealloc(void* block, std::size_t bytes) {
    return bytes <= kLargestDecoderBlock ? std::realloc(block, bytes) : nullptr;
}

}  // namespace

// stb_image is compiled here and nowhere else, with its functions internal to
// this file and only the decoders that -t selects (PNG, TGA, JPEG, and BMP
// for the bitmaps the BMP reader does not convert). The picture comes
// through callbacks over an InputFile, so stb never opens a file itself.
#define STBI_MALLOC(bytes) boundedMalloc(bytes)
#define STBI_REALLOC(block, bytes) boundedRealloc(block, bytes)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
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

// stb skips forward by n, or steps back by -n; the move is cut at the ends.
void skipCallback(void* user, int n) {
    InputFile& file = static_cast<Source*>(user)->file;
    if (n >= 0) {
        file.skip(static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(n), file.remaining())));
    } else {
        const uint64_t back = std::min<uint64_t>(static_cast<uint64_t>(-static_cast<int64_t>(n)), file.tell());
        file.skip(-static_cast<int64_t>(back));
    }
}

int eofCallback(void* user) { return static_cast<Source*>(user)->file.remaining() == 0 ? 1 : 0; }

const stbi_io_callbacks kCallbacks = {readCallback, skipCallback, eofCallback};

struct PixelsFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

int8_t wrongVersion(ConversionState& st, const char* fileName) {
    reportWrongVersion(st, fileName);
    return -2;
}

}  // namespace

uint16_t decodedTexel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, bool hasAlpha) {
    const uint16_t texel = bmpTexel(red, green, blue);
    if (!hasAlpha) return texel;
    return static_cast<uint16_t>((texel & 0xFFFEu) | (alpha >= 128 ? 1u : 0u));
}

int8_t readStbImage(ConversionState& st, const char* fileName, const char* writtenName, bool bitmap) {
    ReaderImage image(st, fileName, writtenName);
    if (!image.opened()) return -1;
    InputFile& file = image.file();

    // The Huffman tables of a JPEG are checked before stb reads any of them;
    // then the size, from the header alone, so that a huge picture is
    // refused before anything is decoded.
    if (!jpegHuffmanTablesFit(file) || !file.seekTo(0)) return wrongVersion(st, fileName);
    uint8_t magic[2] = {};
    const bool bitmapFile = file.readExact(magic, 2) && magic[0] == 'B' && magic[1] == 'M';
    if (bitmapFile != bitmap || !file.seekTo(0)) return wrongVersion(st, fileName);
    Source header(file);
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_callbacks(&kCallbacks, &header, &width, &height, &channels) == 0 || width < 1 ||
        height < 1 || width > 65535 || height > 65535 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxDecodedPixels || !file.seekTo(0)) {
        return wrongVersion(st, fileName);
    }
    Source whole(file);
    int decodedWidth = 0, decodedHeight = 0;
    std::unique_ptr<stbi_uc, PixelsFree> pixels(
        stbi_load_from_callbacks(&kCallbacks, &whole, &decodedWidth, &decodedHeight, &channels, 4));
    file.close();
    if (pixels == nullptr || whole.overrun || decodedWidth != width || decodedHeight != height) {
        return wrongVersion(st, fileName);
    }

    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const stbi_uc* rgba = pixels.get();
    // stb counts the alpha of a PNG's transparency chunk (a palette's alphas
    // or a grey or RGB colour key) among the file's channels.
    const bool hasAlpha = channels == 2 || channels == 4;

    st.texture.textureWidth = static_cast<uint16_t>(width);
    st.texture.textureHeight = static_cast<uint16_t>(height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (textureResized(st.texture.textureWidth, st.texture.textureHeight)) {
        // The box filter averages red, green, blue and alpha; the texel rule
        // then takes the average.
        const TextureSize written = writtenTextureSize(st.texture.textureWidth, st.texture.textureHeight);
        TexelArrayText text = materialTexelText(st, uint64_t{written.width} * written.height);
        auto resampled = resampledTexels(text, st.texture.textureWidth, st.texture.textureHeight, written, 4,
                                         [hasAlpha](const uint8_t* p) {
                                             return decodedTexel(p[0], p[1], p[2], p[3], hasAlpha);
                                         });
        for (std::size_t row = static_cast<std::size_t>(height); row-- > 0;) {
            resampled.add(rgba + row * rowBytes, static_cast<std::size_t>(width));
        }
        resampled.finish();
        text.finish();
        return 0;
    }
    TexelArrayText text = materialTexelText(st, count);
    for (std::size_t row = static_cast<std::size_t>(height); row-- > 0;) {
        const stbi_uc* p = rgba + row * rowBytes;
        for (int x = 0; x < width; ++x, p += 4) text.add(decodedTexel(p[0], p[1], p[2], p[3], hasAlpha));
    }
    text.finish();
    return 0;
}

}  // namespace vorla
