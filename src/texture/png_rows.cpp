// PNG pictures through libpng, one row at a time: every colour type and bit
// depth expanded to 8-bit RGBA (palette and grey expanded, a transparency
// chunk turned into alpha, 16-bit samples cut to their high byte). An
// interlaced picture is decoded whole on the first readRow().
#include "texture/pixel_rows.h"

#include <csetjmp>
#include <memory>
#include <cstring>
#include <vector>

#include <png.h>

namespace vorla {

class PngRows final : public PixelRows {
public:
    PngRows();
    ~PngRows() override;
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    [[nodiscard]] TextureStatus open(ByteSource& source) override;
    [[nodiscard]] bool readRow(uint8_t* rgba) override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};

// libpng reports an error by calling the error function, which must not
// return: it jumps back to the setjmp of the call that is running. Each call
// into libpng that can fail therefore sits alone in a small function below
// that holds no object with a destructor, so that the jump skips nothing;
// everything libpng and this decoder allocate belongs to Decoder and is
// released by its destructor, whatever path was taken.
struct PngRows::Decoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> whole;  // an interlaced picture, RGBA rows from the top
    std::vector<png_bytep> wholeRows;
    uint32_t nextRow = 0;
    bool failed = false;

    ~Decoder() {
        if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

namespace {

// Nothing is printed: the caller reports a failure in its own words.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// A short read is the end of the file before libpng had what it needed.
void onRead(png_structp png, png_bytep data, std::size_t count) {
    ByteSource* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    if (source->read(data, count) != count) png_error(png, "unexpected end of data");
}

[[nodiscard]] bool readHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

// Every kind of picture to 8-bit RGBA. Returns the number of passes
// (7 for an interlaced picture), or 0 on an error.
int setUpRgba(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return 0;
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);  // the high byte of each 16-bit sample
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where no alpha came from above
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return passes;
}

[[nodiscard]] bool readOneRow(png_structp png, uint8_t* rgba) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, rgba, nullptr);
    return true;
}

[[nodiscard]] bool readImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

// The chunks after the image data, through IEND (their CRCs included).
[[nodiscard]] bool readEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

TextureStatus PngRows::open(ByteSource& source) {
    decoder_.reset();
    info_ = PictureInfo{};
    uint8_t signature[8];
    if (source.read(signature, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return TextureStatus::wrongMagic;
    }
    auto d = std::make_unique<Decoder>();
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (d->png == nullptr) return TextureStatus::damaged;
    d->info = png_create_info_struct(d->png);
    if (d->info == nullptr) return TextureStatus::damaged;
    png_set_read_fn(d->png, &source, onRead);
    png_set_sig_bytes(d->png, sizeof signature);
    // libpng's own side limit (1,000,000) would turn a huge picture into a
    // damaged one; the size rule below says tooLarge instead.
    png_set_user_limits(d->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    if (!readHeader(d->png, d->info)) return TextureStatus::damaged;

    const uint32_t width = png_get_image_width(d->png, d->info);
    const uint32_t height = png_get_image_height(d->png, d->info);
    const bool interlaced = png_get_interlace_type(d->png, d->info) != PNG_INTERLACE_NONE;
    info_.width = width;
    info_.height = height;
    info_.readWhole = interlaced;
    const TextureStatus size = checkPictureSize(width, height, interlaced);
    if (size != TextureStatus::ok) return size;
    // Read before the transformations, which make every picture RGBA.
    const bool hasAlpha = (png_get_color_type(d->png, d->info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                          png_get_valid(d->png, d->info, PNG_INFO_tRNS) != 0;
    const int passes = setUpRgba(d->png, d->info);
    if (passes == 0 || png_get_rowbytes(d->png, d->info) != static_cast<std::size_t>(width) * 4) {
        return TextureStatus::damaged;
    }

    info_.hasAlpha = hasAlpha;
    decoder_ = std::move(d);
    return TextureStatus::ok;
}

bool PngRows::readRow(uint8_t* rgba) {
    if (decoder_ == nullptr || decoder_->failed || decoder_->nextRow >= info_.height) return false;
    Decoder& d = *decoder_;
    const std::size_t rowBytes = static_cast<std::size_t>(info_.width) * 4;
    bool ok = true;
    if (!info_.readWhole) {
        ok = readOneRow(d.png, rgba);
    } else {
        if (d.whole.empty()) {
            // Bounded by kMaxWholePicturePixels when the picture was opened.
            d.whole.resize(rowBytes * info_.height);
            d.wholeRows.resize(info_.height);
            for (uint32_t y = 0; y < info_.height; ++y) d.wholeRows[y] = d.whole.data() + rowBytes * y;
            ok = readImage(d.png, d.wholeRows.data());
        }
        if (ok) std::memcpy(rgba, d.whole.data() + rowBytes * d.nextRow, rowBytes);
    }
    if (ok && ++d.nextRow == info_.height) {
        ok = readEnd(d.png);
        std::vector<uint8_t>().swap(d.whole);
    }
    if (!ok) d.failed = true;
    return ok;
}

std::unique_ptr<PixelRows> makePngRows() { return std::make_unique<PngRows>(); }

}  // namespace vorla
