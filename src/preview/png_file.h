// Writing the preview picture as a PNG file: the encoding (libpng) apart
// from where its bytes go (a file, or memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "preview/preview.h"

namespace vorla {

// Where an encoder's bytes go. write() returns false when they could not
// all be written; the encoding then stops there.
struct ByteSink {
    [[nodiscard]] virtual bool write(const uint8_t* data, std::size_t count) = 0;

protected:
    ~ByteSink() = default;
};

// Into an open stream, which stays open; a failed fwrite fails the write.
class FileSink final : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    [[nodiscard]] bool write(const uint8_t* data, std::size_t count) override;

private:
    std::FILE* file_;
};

// Appended to a byte vector.
class MemorySink final : public ByteSink {
public:
    [[nodiscard]] bool write(const uint8_t* data, std::size_t count) override;
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// The row filters of PNG (each row written as its difference from the
// pixel to the left, the row above, their mean or the Paeth predictor),
// or libpng's choice per row among all of them.
enum class PngRowFilter : uint8_t { none, sub, up, average, paeth, adaptive };
// zlib's strategy: the standard matching, the one tuned for filtered data
// (fewer string matches), or runs of one byte only.
enum class DeflateStrategy : uint8_t { standard, filtered, runLength };

struct PngEncoding {
    int level = 3;  // zlib's compression level, 0 (stored) to 9
    PngRowFilter filter = PngRowFilter::none;
    DeflateStrategy strategy = DeflateStrategy::standard;
};

// What the preview is written with. Its pictures are flat-shaded areas on
// a flat background: long runs of one colour, which deflate already finds
// as repeats of the pixel before (3 bytes back) without any row filter, so
// a filter buys little here. Measured on real previews (bench/preview.sh,
// bench/RESULTS.md): no filter is the fastest to encode (UP takes 1.2 to
// 1.4 times as long, SUB 1.5 to 1.6, PAETH 1.9 to 2.3, libpng's adaptive
// choice 4.2 to 4.9), for files at most 1.4 times the smallest a filter
// gives (400 KB at 4096 x 4096). Levels 1 to 3 take about the same time, 3
// writing the smallest files of the three (5 to 22 % below 1); level 6
// takes twice as long. Run-length matching (Z_RLE) sees no repeats 3 bytes back and is
// slowest and largest without a filter.
constexpr PngEncoding kPreviewPngEncoding{3, PngRowFilter::none, DeflateStrategy::standard};

// Encodes image as an 8-bit RGB PNG, not interlaced, row by row from the
// picture's own rows (no copy of it) into sink. False when the picture is
// empty or inconsistent, libpng fails, or the sink fails a write.
[[nodiscard]] bool encodePng(const Image& image, ByteSink& sink, const PngEncoding& encoding = kPreviewPngEncoding);

// Writes image as a PNG into an open stream, which stays open: false as
// above (what the stream buffers is seen when it closes).
[[nodiscard]] bool writePng(std::FILE* file, const Image& image);
// The same into a new file at path; false also when the file cannot be
// created or completely written (a full disk included).
[[nodiscard]] bool writePng(const std::string& path, const Image& image);

}  // namespace vorla
