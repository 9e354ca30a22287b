// Buffered text output for the generated C file and the console, with its own
// number formatting: "%d" prints a signed 16-bit value, "%u" an unsigned
// 32-bit value, "%ld" a signed 32-bit value, "%x" an unsigned 16-bit value in lower-case hex without leading
// zeros, "%c" one byte, "%s" a NUL-terminated text, "%f" six decimals.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vorla {

// A control byte (below 0x20, or DEL) as '?', any other byte as it is: how a
// name from a scene or a command line is shown where a terminal or a C
// comment would act on it.
inline char printableByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F ? '?' : c;
}

// Decimal digits of a value into `out`, no terminator; returns the count of
// characters written (at most 20).
std::size_t formatSigned(int64_t value, char* out);

namespace detail {
struct DigitTables {
    char decimalPairs[200];  // "00" .. "99"
    char hexPairs[512];      // "00" .. "ff"
    constexpr DigitTables() : decimalPairs(), hexPairs() {
        for (int i = 0; i < 100; ++i) {
            decimalPairs[2 * i] = static_cast<char>('0' + i / 10);
            decimalPairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        for (int i = 0; i < 256; ++i) {
            const int hi = i >> 4, lo = i & 15;
            const int c0 = hi < 10 ? '0' + hi : 'a' + hi - 10;
            const int c1 = lo < 10 ? '0' + lo : 'a' + lo - 10;
            hexPairs[2 * i] = static_cast<char>(c0);
            hexPairs[2 * i + 1] = static_cast<char>(c1);
        }
    }
};
inline constexpr DigitTables kDigitTables{};
}  // namespace detail

// A signed 16-bit value in decimal; returns the count (at most 6). Writes
// no byte past out[5].
inline std::size_t formatInt16(int16_t value, char* out) {
    const char* pairs = detail::kDigitTables.decimalPairs;
    std::size_t n = 0;
    unsigned u = static_cast<unsigned>(value);
    if (value < 0) {
        out[n++] = '-';
        u = 0u - u;
        u &= 0xFFFFu;
    }
    if (u < 10) {
        out[n] = static_cast<char>('0' + u);
        return n + 1;
    }
    if (u < 100) {
        std::memcpy(out + n, pairs + 2 * u, 2);
        return n + 2;
    }
    if (u < 1000) {
        out[n] = static_cast<char>('0' + u / 100);
        std::memcpy(out + n + 1, pairs + 2 * (u % 100), 2);
        return n + 3;
    }
    if (u < 10000) {
        std::memcpy(out + n, pairs + 2 * (u / 100), 2);
        std::memcpy(out + n + 2, pairs + 2 * (u % 100), 2);
        return n + 4;
    }
    out[n] = static_cast<char>('0' + u / 10000);
    u %= 10000;
    std::memcpy(out + n + 1, pairs + 2 * (u / 100), 2);
    std::memcpy(out + n + 3, pairs + 2 * (u % 100), 2);
    return n + 5;
}

// The low 16 bits of a value in lower-case hex without leading zeros, always
// storing four bytes at `out` (the ones past the returned count are
// scratch): no branch on the digits.
inline std::size_t formatHex16Padded(unsigned value, char* out) {
    value &= 0xFFFFu;
    const char* pairs = detail::kDigitTables.hexPairs;
    const std::size_t digits = (32u - static_cast<unsigned>(__builtin_clz(value | 1u)) + 3u) / 4u;
    char all[4];
    std::memcpy(all, pairs + 2 * (value >> 8), 2);
    std::memcpy(all + 2, pairs + 2 * (value & 0xFFu), 2);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The first character is the lowest byte: shifting right drops the
    // leading zeros.
    uint32_t text;
    std::memcpy(&text, all, 4);
    text >>= 8 * (4 - digits);
    std::memcpy(out, &text, 4);
#else
    for (std::size_t i = 0; i < 4; ++i) out[i] = i < digits ? all[4 - digits + i] : '0';
#endif
    return digits;
}

class TextWriter {
public:
    // `capacity` bytes are buffered (at least kMaxFormatted); the buffer is
    // on the heap, so a writer may live on the stack.
    explicit TextWriter(std::size_t capacity = kBufferSize);
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter() { flush(); }

    // Directs the writer at an open stream (not owned); flushes what was
    // buffered for the previous one.
    void attach(std::FILE* file);
    // Directs the writer at a function instead: every hand-over calls
    // sink(context, bytes, count).
    using Sink = void (*)(void* context, const char* bytes, std::size_t count);
    void attachSink(Sink sink, void* context);
    // For a console: each hand-over to the stream is flushed through it, and
    // when `atLineEnds`, every text that ends a line is handed over at once.
    void flushAsItGoes(bool atLineEnds);
    // The console's setting: the text of a "%s" of printf() (a name or a
    // file name) is written through printableByte, so that a name cannot
    // send escape sequences to the terminal. The format's own text is kept.
    void showControlBytesInNames(bool masked) { maskNames_ = masked; }
    [[nodiscard]] bool masksNames() const { return maskNames_; }
    // True once any write to the stream failed.
    [[nodiscard]] bool failed() const { return failed_; }

    void put(char c) {
        if (length_ == capacity_) drain();
        buffer_[length_++] = c;
        if (lineEnds_ && c == '\n') drain();
    }
    void write(const void* bytes, std::size_t count) {
        if (count <= capacity_ - length_) {
            std::memcpy(buffer_.get() + length_, bytes, count);
            length_ += count;
        } else {
            writeLong(bytes, count);
        }
        if (lineEnds_ && std::memchr(bytes, '\n', count) != nullptr) drain();
    }
    void str(const char* text) { write(text, std::strlen(text)); }
    // A string literal, its length known at compile time.
    template <std::size_t N>
    void lit(const char (&text)[N]) {
        write(text, N - 1);
    }
    void d16(int value) {  // as "%d": the low 16 bits, signed
        char* p = reserve(kMaxFormatted);
        commit(formatInt16(static_cast<int16_t>(value), p));
    }
    void ld(int32_t value);         // as "%ld"
    void u32(uint32_t value);       // an unsigned 32-bit decimal
    void hex16(unsigned value) {  // as "%x": the low 16 bits
        char* p = reserve(kMaxFormatted);
        commit(formatHex16Padded(value, p));
    }
    void f6(double value);          // as "%f"

    // Large enough that the kernel sees few, large writes: a file that grows
    // by 64 KiB writes costs it noticeably more per byte than by 1 MiB ones.
    static constexpr std::size_t kBufferSize = 1 << 20;
    // In-place formatting: reserve(n) returns room for at least n bytes at
    // the end of the buffer (n at most the capacity), draining it first when
    // it is too full; commit(m) then appends the first m <= n of them.
    static constexpr std::size_t kMaxFormatted = 8;  // d16, hex16: digits plus slack
    char* reserve(std::size_t count) {
        if (count > capacity_ - length_) drain();
        return buffer_.get() + length_;
    }
    void commit(std::size_t count) { length_ += count; }

    // Formatted text with the conventions above; no flags or widths.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vprintf(const char* format, va_list args);

    void flush();

private:
    void drain();
    void writeLong(const void* bytes, std::size_t count);

    std::FILE* file_ = nullptr;
    Sink sink_ = nullptr;
    void* sinkContext_ = nullptr;
    bool failed_ = false;
    bool flushStream_ = false;
    bool lineEnds_ = false;
    bool maskNames_ = false;
    std::size_t length_ = 0;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
};

}  // namespace vorla
