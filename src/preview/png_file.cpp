#include "preview/png_file.h"

#include <cstdio>

// stb_image_write is compiled here and nowhere else, with its functions
// internal to this file. It encodes into a callback, so every write to the
// file goes through writeChunk below and its errors are seen.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace vorla {

namespace {

struct PngSink {
    std::FILE* file = nullptr;
    bool failed = false;
};

void writeChunk(void* context, void* data, int size) {
    auto* sink = static_cast<PngSink*>(context);
    if (sink->failed || size <= 0) return;
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size)) sink->failed = true;
}

}  // namespace

bool writePng(std::FILE* file, const Image& image) {
    if (file == nullptr || image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        return false;
    }
    PngSink sink;
    sink.file = file;
    const int encoded = stbi_write_png_to_func(writeChunk, &sink, image.width, image.height, 3, image.rgb.data(), image.width * 3);
    return encoded != 0 && !sink.failed;
}

bool writePng(const std::string& path, const Image& image) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = writePng(file, image);
    // fclose flushes what fwrite buffered: a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace vorla
