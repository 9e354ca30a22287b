/*
 * Gathers text in one heap buffer that drain() empties into the attached stream or sink. vprintf()
 * splits a format into plain runs and conversions, which all append to that buffer in order, and
 * writeLong() takes over when a piece exceeds the room left. With no stream or sink attached,
 * drained text is dropped.
 */
#include "common/writer.h"

#include <cstdarg>
#include <cstring>

namespace vorla {

namespace {

const char* const kPairs = detail::kDigitTables.decimalPairs;

}  // namespace

std::size_t formatSigned(int64_t value, char* out) {
    char digits[24];
    std::size_t n = 0;
    // Negated as unsigned, since the lowest int64_t has no positive counterpart.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    while (magnitude >= 100) {
        const unsigned pair = static_cast<unsigned>(magnitude % 100);
        magnitude /= 100;
        // Digits are stored last one first and turned round at the end: -12345 gives 5 4, then 3
        // 2, then 1.
        digits[n++] = kPairs[2 * pair + 1];
        digits[n++] = kPairs[2 * pair];
    }
    if (magnitude >= 10) {
        digits[n++] = kPairs[2 * magnitude + 1];
        digits[n++] = kPairs[2 * magnitude];
    } else {
        digits[n++] = static_cast<char>('0' + magnitude);
    }
    std::size_t length = 0;
    if (value < 0) out[length++] = '-';
    while (n > 0) out[length++] = digits[--n];
    return length;
}

// The lower bound lets reserve(kMaxFormatted) find room once the buffer is drained.
TextWriter::TextWriter(std::size_t capacity)
    : capacity_(capacity < kMaxFormatted ? kMaxFormatted : capacity), buffer_(new char[capacity_]) {}

void TextWriter::flushAsItGoes(bool atLineEnds) {
    flushStream_ = true;
    lineEnds_ = atLineEnds;
}

void TextWriter::attach(std::FILE* file) {
    flush();
    file_ = file;
    sink_ = nullptr;
    // The mark starts anew for this stream, so a caller who needs the previous one's result calls
    // flush() and reads failed() before attaching.
    failed_ = false;
}

void TextWriter::attachSink(Sink sink, void* context) {
    flush();
    file_ = nullptr;
    sink_ = sink;
    sinkContext_ = context;
    failed_ = false;
}

void TextWriter::drain() {
    if (length_ == 0) return;
    if (sink_ != nullptr) sink_(sinkContext_, buffer_.get(), length_);
    // After a failure the text is discarded, but length_ still returns to 0 so that writing can go
    // on.
    if (file_ != nullptr && !failed_) {
        if (std::fwrite(buffer_.get(), 1, length_, file_) != length_) failed_ = true;
        if (flushStream_ && !failed_ && std::fflush(file_) != 0) failed_ = true;
    }
    length_ = 0;
}

void TextWriter::flush() {
    drain();
    if (file_ != nullptr && !failed_ && std::fflush(file_) != 0) failed_ = true;
}

void TextWriter::writeLong(const void* bytes, std::size_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        if (length_ == capacity_) drain();
        std::size_t room = capacity_ - length_;
        std::size_t piece = count < room ? count : room;
        std::memcpy(buffer_.get() + length_, p, piece);
        length_ += piece;
        p += piece;
        count -= piece;
    }
}

void TextWriter::ld(int32_t value) {
    char digits[16];
    write(digits, formatSigned(value, digits));
}

void TextWriter::u32(uint32_t value) {
    char digits[16];
    // The value widens to int64_t, so 4294967295 does not turn negative.
    write(digits, formatSigned(value, digits));
}

void TextWriter::f6(double value) {
    // The longest finite double takes 317 characters: a sign, 309 digits, the point and six
    // decimals.
    char text[512];
    int n = std::snprintf(text, sizeof text, "%f", value);
    if (n > 0) write(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1);
}

void TextWriter::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void TextWriter::vprintf(const char* format, va_list args) {
    const char* run = format;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        write(run, static_cast<std::size_t>(p - run));
        ++p;
        switch (*p) {
        // Only the low 16 bits count, read as signed: 40000 prints as -25536.
        case 'd': d16(va_arg(args, int)); break;
        case 'u': u32(va_arg(args, unsigned)); break;
        case 'l':
            ++p;  // "%ld"
            ld(static_cast<int32_t>(va_arg(args, long)));
            break;
        case 'x': hex16(va_arg(args, unsigned)); break;
        case 'c': put(static_cast<char>(va_arg(args, int))); break;
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!maskNames_) {
                str(text);
                break;
            }
            for (; *text != '\0'; ++text) put(printableByte(*text));
            break;
        }
        case 'f': f6(va_arg(args, double)); break;
        case '%': put('%'); break;
        default:  // not a conversion of ours: kept as text
            put('%');
            // Steps back so that the character after the '%' opens the next run, and a '%' ending
            // the format does not carry the loop past the NUL.
            --p;
            break;
        }
        run = p + 1;
    }
    write(run, std::strlen(run));
}

}  // namespace vorla
