// The preview's PNG encoding measured on real previews: each picture given
// (a PNG written by vorla -v) is decoded once, then encoded into memory with
// each row filter and zlib level (and the run-length strategy) RUNS times;
// the median time and the size of each, one Markdown row per picture and
// encoding, and every encoding checked to decode to the same pixels.
//   vorla_png_encoding [-n RUNS] PICTURE.png...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "preview/png_file.h"

using namespace vorla;

namespace {

// Reads from memory when data is given, and path is then unused; otherwise it reads the file at
// path. On false, out may already hold a size and partly filled pixels, so callers must not use
// it.
bool decodeRgb(const void* data, std::size_t size, const char* path, Image& out) {
    png_image image;
    // libpng's simplified interface expects a zeroed structure with its version set before either
    // begin call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const bool opened = data != nullptr ? png_image_begin_read_from_memory(&image, data, size) != 0
                                        : png_image_begin_read_from_file(&image, path) != 0;
    if (!opened) return false;
    // The format must be chosen before PNG_IMAGE_SIZE is evaluated, because the size depends on
    // it: at three bytes per pixel, 320 x 240 needs 230,400 bytes. The row stride of 0 passed
    // below means rows packed without gaps.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    const bool read = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

const char* filterName(PngRowFilter f) {
    switch (f) {
    case PngRowFilter::none: return "none";
    case PngRowFilter::sub: return "sub";
    case PngRowFilter::up: return "up";
    case PngRowFilter::average: return "average";
    case PngRowFilter::paeth: return "paeth";
    case PngRowFilter::adaptive: return "adaptive";
    }
    // Reached only for a value outside the listed enumerators. With no default case, compilers can
    // warn when a new filter is not handled.
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-n") == 0) {
        // atoi gives 0 for text that is not a number, which becomes one run. At least one is
        // needed, as the median and the pixel check both rely on it.
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [-n RUNS] PICTURE.png...\n", argv[0]);
        return 2;
    }
    std::vector<PngEncoding> encodings;
    for (const PngRowFilter filter : {PngRowFilter::none, PngRowFilter::sub, PngRowFilter::up, PngRowFilter::paeth,
                                      PngRowFilter::adaptive}) {
        // Five filters with four levels each, plus one run-length entry per filter, make 25 table
        // rows per picture.
        for (const int level : {1, 2, 3, 6}) encodings.push_back({level, filter, DeflateStrategy::standard});
        encodings.push_back({1, filter, DeflateStrategy::runLength});
    }
    std::printf("| picture | pixels | filter | level | strategy | median ms | ns/px | bytes | same pixels |\n");
    std::printf("|---|---:|---|---:|---|---:|---:|---:|---|\n");
    int status = 0;
    for (int a = first; a < argc; ++a) {
        Image picture;
        if (!decodeRgb(nullptr, 0, argv[a], picture)) {
            std::fprintf(stderr, "cannot decode %s\n", argv[a]);
            return 1;
        }
        // Converting the width first makes the multiplication one of doubles, so a large picture
        // cannot overflow an int.
        const double pixels = static_cast<double>(picture.width) * picture.height;
        std::string name = argv[a];
        // Without a slash find_last_of returns npos, and adding 1 wraps it to 0, which keeps the
        // whole name.
        name = name.substr(name.find_last_of('/') + 1);
        for (const PngEncoding& e : encodings) {
            std::vector<double> ms;
            std::size_t bytes = 0;
            bool same = true;
            for (int r = 0; r < runs; ++r) {
                // Each run gets a fresh sink, so none profits from memory that an earlier one has
                // already grown.
                MemorySink sink;
                const auto start = std::chrono::steady_clock::now();
                const bool ok = encodePng(picture, sink, e);
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                if (!ok) {
                    std::fprintf(stderr, "encoding %s failed\n", argv[a]);
                    return 1;
                }
                bytes = sink.bytes().size();
                if (r == 0) {
                    Image back;
                    // Size is compared as well as pixels, since 4 x 6 and 6 x 4 pictures hold
                    // equally many bytes. Only the first run is checked, outside the timed span.
                    same = decodeRgb(sink.bytes().data(), bytes, nullptr, back) && back.width == picture.width &&
                           back.height == picture.height && back.rgb == picture.rgb;
                }
            }
            std::sort(ms.begin(), ms.end());
            // Seven runs give the fourth smallest time; an even count gives the upper of the two
            // middle ones.
            const double median = ms[ms.size() / 2];
            // A mismatch is remembered for the exit status, but the remaining encodings are still
            // measured.
            if (!same) status = 1;
            // Milliseconds times 1e6 are nanoseconds, so 2 ms for 400,000 pixels prints as 5.00
            // ns/px.
            std::printf("| %s | %d x %d | %s | %d | %s | %.3f | %.2f | %zu | %s |\n", name.c_str(), picture.width,
                        picture.height, filterName(e.filter), e.level,
                        e.strategy == DeflateStrategy::runLength ? "rle" : "default", median, median * 1e6 / pixels,
                        bytes, same ? "yes" : "NO");
        }
    }
    return status;
}
