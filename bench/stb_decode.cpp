// Decodes one PNG or JPEG picture to 8-bit RGBA and writes nothing, either
// with stb_image (the whole picture in one block) or with the converter's
// row decoders (makePngRows / makeJpegRows, one row at a time), so that the
// two can be timed side by side as processes on the same file:
//   vorla_stb_decode stb|rows <picture>
// Exit status 0 when every pixel was decoded, 1 when the picture could not
// be, 2 on a usage error. The pixels' sum is kept from the optimiser by a
// volatile store, not printed.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "texture/pixel_rows.h"

// Only the two decoders compared here; stb_image's functions stay internal
// to this file (the converter's own copy of stb is compiled without PNG and
// JPEG).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

volatile uint32_t gSink;

class FileSource final : public vorla::ByteSource {
public:
    explicit FileSource(FILE* file) : file_(file) {}
    std::size_t read(void* destination, std::size_t count) override { return std::fread(destination, 1, count, file_); }

private:
    FILE* file_;
};

uint32_t sumOf(const uint8_t* bytes, std::size_t count) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i < count; i += 61) sum += bytes[i];
    return sum;
}

int decodeWithStb(FILE* file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_file(file, &width, &height, &channels, 4);
    if (pixels == nullptr) return 1;
    gSink = sumOf(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return 0;
}

int decodeWithRows(FILE* file) {
    uint8_t head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    const bool png = got == 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = got >= 2 && head[0] == 0xFF && head[1] == 0xD8;
    if (!png && !jpeg) return 1;
    std::unique_ptr<vorla::PixelRows> rows = png ? vorla::makePngRows() : vorla::makeJpegRows();
    FileSource source(file);
    if (rows->open(source) != vorla::TextureStatus::ok) return 1;
    const vorla::PictureInfo& info = rows->info();
    std::vector<uint8_t> row(static_cast<std::size_t>(info.width) * 4);
    uint32_t sum = 0;
    for (uint32_t y = 0; y < info.height; ++y) {
        if (!rows->readRow(row.data())) return 1;
        sum += sumOf(row.data(), row.size());
    }
    gSink = sum;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool stb = argc == 3 && std::strcmp(argv[1], "stb") == 0;
    const bool rows = argc == 3 && std::strcmp(argv[1], "rows") == 0;
    if (!stb && !rows) {
        std::fprintf(stderr, "usage: %s stb|rows <picture>\n", argv[0]);
        return 2;
    }
    FILE* file = std::fopen(argv[2], "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[2]);
        return 1;
    }
    const int status = stb ? decodeWithStb(file) : decodeWithRows(file);
    std::fclose(file);
    if (status != 0) std::fprintf(stderr, "%s: %s could not be decoded\n", argv[0], argv[2]);
    return status;
}
