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

bool writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        return false;
    }
    PngSink sink;
    sink.file = std::fopen(path.c_str(), "wb");
    if (sink.file == nullptr) return false;
    const int encoded = stbi_write_png_to_func(writeChunk, &sink, image.width, image.height, 3, image.rgb.data(), image.width * 3);
    // fclose flushes what fwrite buffered: a full disk may show only here.
    const bool closed = std::fclose(sink.file) == 0;
    return encoded != 0 && !sink.failed && closed;
}

}  // namespace vorla
