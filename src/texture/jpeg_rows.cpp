// JPEG pictures through libjpeg-turbo, one row at a time, as 8-bit RGBA
// (grey expanded, alpha 255). A progressive (or any multi-scan) JPEG is
// decoded whole by the library before its first row. Grey and YCbCr/RGB
// pictures are read; CMYK and YCCK ones are refused as damaged.
#include "texture/pixel_rows.h"

#include <csetjmp>
#include <memory>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it

#include <jpeglib.h>
#include <jerror.h>

namespace vorla {

class JpegRows final : public PixelRows {
public:
    JpegRows();
    ~JpegRows() override;
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    [[nodiscard]] TextureStatus open(ByteSource& source) override;
    [[nodiscard]] bool readRow(uint8_t* rgba) override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};

namespace {

constexpr std::size_t kInputBufferSize = 4096;

// libjpeg's error manager with error_exit jumping back to the setjmp of
// the call that is running, as libpng does; its messages are never printed.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// The source manager over a ByteSource. At the end of the data
// fill_input_buffer fails: libjpeg's own sources insert a fake EOI marker
// there and decode the rest of the picture as grey, which would make a cut
// file look complete.
struct SourceManager {
    jpeg_source_mgr base;
    ByteSource* source;
    JOCTET buffer[kInputBufferSize];
};

}  // namespace

// Every call into libjpeg that can fail sits alone in a small function that
// holds no object with a destructor, so that the jump skips nothing; the
// decompressor is released by Decoder's destructor on every path.
struct JpegRows::Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    SourceManager input{};
    bool created = false;
    bool started = false;
    bool failed = false;

    ~Decoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

namespace {

[[noreturn]] void onErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Level -1 is a warning about corrupt data (a bad Huffman code, a marker
// inside a scan, a missing restart marker): libjpeg would go on and return
// made-up pixels, so it counts as a failure. Other levels are trace messages.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) onErrorExit(cinfo);
}
void onOutputMessage(j_common_ptr) {}

void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr cinfo) {
    SourceManager& m = *reinterpret_cast<SourceManager*>(cinfo->src);
    const std::size_t got = m.source->read(m.buffer, kInputBufferSize);
    if (got == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
    m.base.next_input_byte = m.buffer;
    m.base.bytes_in_buffer = got;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr& m = *cinfo->src;
    while (count > 0) {
        if (m.bytes_in_buffer == 0) fillInputBuffer(cinfo);
        const std::size_t step = static_cast<std::size_t>(count) < m.bytes_in_buffer ? static_cast<std::size_t>(count)
                                                                                    : m.bytes_in_buffer;
        m.next_input_byte += step;
        m.bytes_in_buffer -= step;
        count -= static_cast<long>(step);
    }
}

void termSource(j_decompress_ptr) {}

// Fails only when the library cannot allocate its first block.
[[nodiscard]] bool create(j_decompress_ptr cinfo, std::jmp_buf& jump) {
    if (setjmp(jump)) return false;
    jpeg_create_decompress(cinfo);
    return true;
}

[[nodiscard]] bool readHeader(j_decompress_ptr cinfo, std::jmp_buf& jump) {
    if (setjmp(jump)) return false;
    return jpeg_read_header(cinfo, TRUE) == JPEG_HEADER_OK;
}

// The settings that come closest to stb_image's decoder: the accurate
// integer IDCT, the triangle-filter ("fancy") chroma upsampling, and no
// smoothing of coarse progressive blocks (stb does none).
[[nodiscard]] bool start(j_decompress_ptr cinfo, std::jmp_buf& jump) {
    if (setjmp(jump)) return false;
    cinfo->out_color_space = JCS_EXT_RGBA;
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->do_block_smoothing = FALSE;
    return jpeg_start_decompress(cinfo) == TRUE;
}

[[nodiscard]] bool readOneRow(j_decompress_ptr cinfo, std::jmp_buf& jump, uint8_t* rgba) {
    if (setjmp(jump)) return false;
    JSAMPROW row = rgba;
    return jpeg_read_scanlines(cinfo, &row, 1) == 1;
}

// The markers after the last scan, through EOI.
[[nodiscard]] bool finish(j_decompress_ptr cinfo, std::jmp_buf& jump) {
    if (setjmp(jump)) return false;
    return jpeg_finish_decompress(cinfo) == TRUE;
}

}  // namespace

JpegRows::JpegRows() = default;
JpegRows::~JpegRows() = default;

TextureStatus JpegRows::open(ByteSource& source) {
    decoder_.reset();
    info_ = PictureInfo{};
    uint8_t soi[2];
    if (source.read(soi, sizeof soi) != sizeof soi || soi[0] != 0xFF || soi[1] != 0xD8) {
        return TextureStatus::wrongMagic;
    }
    auto d = std::make_unique<Decoder>();
    d->cinfo.err = jpeg_std_error(&d->errors.base);
    d->errors.base.error_exit = onErrorExit;
    d->errors.base.emit_message = onMessage;
    d->errors.base.output_message = onOutputMessage;
    if (!create(&d->cinfo, d->errors.jump)) return TextureStatus::damaged;
    d->created = true;

    // The two bytes already read are handed back as the buffer's start.
    d->input.source = &source;
    d->input.buffer[0] = soi[0];
    d->input.buffer[1] = soi[1];
    d->input.base.next_input_byte = d->input.buffer;
    d->input.base.bytes_in_buffer = 2;
    d->input.base.init_source = initSource;
    d->input.base.fill_input_buffer = fillInputBuffer;
    d->input.base.skip_input_data = skipInputData;
    d->input.base.resync_to_restart = jpeg_resync_to_restart;
    d->input.base.term_source = termSource;
    d->cinfo.src = &d->input.base;

    if (!readHeader(&d->cinfo, d->errors.jump)) return TextureStatus::damaged;
    const J_COLOR_SPACE space = d->cinfo.jpeg_color_space;
    if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB) return TextureStatus::damaged;
    const bool whole = jpeg_has_multiple_scans(&d->cinfo) != 0;
    info_.width = d->cinfo.image_width;
    info_.height = d->cinfo.image_height;
    info_.readWhole = whole;
    const TextureStatus size = checkPictureSize(info_.width, info_.height, whole);
    if (size != TextureStatus::ok) return size;
    decoder_ = std::move(d);
    return TextureStatus::ok;
}

bool JpegRows::readRow(uint8_t* rgba) {
    if (decoder_ == nullptr || decoder_->failed) return false;
    Decoder& d = *decoder_;
    bool ok = true;
    if (!d.started) {
        d.started = true;
        ok = start(&d.cinfo, d.errors.jump) && d.cinfo.output_width == info_.width &&
             d.cinfo.output_height == info_.height && d.cinfo.output_components == 4;
    }
    if (ok && d.cinfo.output_scanline >= d.cinfo.output_height) ok = false;
    if (ok) ok = readOneRow(&d.cinfo, d.errors.jump, rgba);
    if (ok && d.cinfo.output_scanline == d.cinfo.output_height) ok = finish(&d.cinfo, d.errors.jump);
    if (!ok) d.failed = true;
    return ok;
}

std::unique_ptr<PixelRows> makeJpegRows() { return std::make_unique<JpegRows>(); }

}  // namespace vorla
