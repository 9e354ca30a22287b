#include "preview/png_file.h"

#include <csetjmp>

#include <png.h>
#include <zlib.h>

namespace vorla {

bool FileSink::write(const uint8_t* data, std::size_t count) {
    return file_ != nullptr && std::fwrite(data, 1, count, file_) == count;
}

bool MemorySink::write(const uint8_t* data, std::size_t count) {
    bytes_.insert(bytes_.end(), data, data + count);
    return true;
}

namespace {

// libpng reports an error by calling the error function, which must not
// return: it jumps back to the setjmp of the call that is running. The
// calls into libpng that can fail therefore sit in writeImage alone, which
// holds no object with a destructor, so that the jump skips nothing; the
// write structures belong to PngWriter and are released by its destructor.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngWriter() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png != nullptr) info = png_create_info_struct(png);
    }
    ~PngWriter() {
        if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Nothing is printed: the caller reports a failure in its own words.
    [[noreturn]] static void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void onWarning(png_structp, png_const_charp) {}
};

void onWrite(png_structp png, png_bytep data, std::size_t count) {
    ByteSink* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
    if (!sink->write(data, count)) png_error(png, "write failed");
}

// Bytes are handed to the sink as they come; the stream's buffer is
// flushed by its owner.
void onFlush(png_structp) {}

int filterMask(PngRowFilter filter) {
    switch (filter) {
    case PngRowFilter::none: return PNG_FILTER_NONE;
    case PngRowFilter::sub: return PNG_FILTER_SUB;
    case PngRowFilter::up: return PNG_FILTER_UP;
    case PngRowFilter::average: return PNG_FILTER_AVG;
    case PngRowFilter::paeth: return PNG_FILTER_PAETH;
    case PngRowFilter::adaptive: return PNG_ALL_FILTERS;
    }
    return PNG_FILTER_NONE;
}

int zlibStrategy(DeflateStrategy strategy) {
    switch (strategy) {
    case DeflateStrategy::standard: return Z_DEFAULT_STRATEGY;
    case DeflateStrategy::filtered: return Z_FILTERED;
    case DeflateStrategy::runLength: return Z_RLE;
    }
    return Z_DEFAULT_STRATEGY;
}

// The header, every row straight from the picture's buffer, the end.
// image was checked by the caller: width x height x 3 bytes, sides > 0.
[[nodiscard]] bool writeImage(png_structp png, png_infop info, const Image& image, ByteSink& sink, const PngEncoding& encoding) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &sink, onWrite, onFlush);
    png_set_compression_level(png, encoding.level < 0 ? 0 : encoding.level > 9 ? 9 : encoding.level);
    png_set_compression_strategy(png, zlibStrategy(encoding.strategy));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filterMask(encoding.filter));
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        // libpng reads the row and does not change it.
        png_write_row(png, const_cast<png_bytep>(image.rgb.data() + rowBytes * static_cast<std::size_t>(y)));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

[[nodiscard]] bool encodePng(const Image& image, ByteSink& sink, const PngEncoding& encoding) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        return false;
    }
    PngWriter writer;
    if (writer.png == nullptr || writer.info == nullptr) return false;
    return writeImage(writer.png, writer.info, image, sink, encoding);
}

[[nodiscard]] bool writePng(std::FILE* file, const Image& image) {
    if (file == nullptr) return false;
    FileSink sink(file);
    return encodePng(image, sink);
}

[[nodiscard]] bool writePng(const std::string& path, const Image& image) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = writePng(file, image);
    // fclose flushes what fwrite buffered: a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace vorla
