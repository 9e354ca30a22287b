// Buffered text output for the generated C file and the console, with its own
// number formatting: "%d" prints a signed 16-bit value, "%ld" a signed 32-bit
// value, "%x" an unsigned 16-bit value in lower-case hex without leading
// zeros, "%c" one byte, "%s" a NUL-terminated text, "%f" six decimals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vorla {

class TextWriter {
public:
    TextWriter() = default;
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter() { flush(); }

    // Directs the writer at an open stream (not owned); flushes what was
    // buffered for the previous one.
    void attach(std::FILE* file);
    std::FILE* file() const { return file_; }
    bool attached() const { return file_ != nullptr; }
    // True once any write to the stream failed.
    bool failed() const { return failed_; }

    void put(char c) {
        if (length_ == kBufferSize) drain();
        buffer_[length_++] = c;
    }
    void write(const void* bytes, std::size_t count);
    void str(const char* text);
    void d16(int value);            // as "%d": the low 16 bits, signed
    void ld(int32_t value);         // as "%ld"
    void u32(uint32_t value);       // an unsigned 32-bit decimal
    void hex16(unsigned value);     // as "%x": the low 16 bits
    void f6(double value);          // as "%f"

    // Formatted text with the conventions above; no flags or widths.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void flush();

private:
    static constexpr std::size_t kBufferSize = 1 << 16;
    void drain();

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::size_t length_ = 0;
    char buffer_[kBufferSize];
};

// Decimal and hexadecimal digits of a value into `out`, no terminator;
// returns the count of characters written (at most 11).
std::size_t formatSigned(int64_t value, char* out);
std::size_t formatHex16(unsigned value, char* out);

}  // namespace vorla
