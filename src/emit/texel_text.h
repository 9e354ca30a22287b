// The text of a texel array body: "0x%x" texels, ten a line, a comma after
// every texel but the last, and the closing "};\n\n" behind the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/writer.h"

namespace vorla {

class TexelArrayText {
public:
    TexelArrayText(TextWriter& out, uint64_t total) : out_(out), left_(total) {}

    void add(uint16_t texel) {
        // At most "\n0x" + four digits + ",": formatted in place.
        char* p = out_.reserve(8);
        std::size_t n = 0;
        if (column_ == 10) {
            p[n++] = '\n';
            column_ = 0;
        }
        p[n] = '0';
        p[n + 1] = 'x';
        n += 2;
        n += formatHex16Padded(texel, p + n);
        p[n] = ',';
        n += --left_ != 0 ? 1 : 0;
        out_.commit(n);
        ++column_;
    }
    // Adds texelAt(0) .. texelAt(count - 1) in turn: the same text as that
    // many calls of add, formatted a block at a time with the line and comma
    // state held in registers.
    template <typename TexelAt>
    void addMany(std::size_t count, TexelAt texelAt) {
        constexpr std::size_t kBlock = 4096;  // texels of up to 8 bytes each
        int column = column_;
        uint64_t left = left_;
        std::size_t i = 0;
        while (i < count) {
            const std::size_t end = count - i > kBlock ? i + kBlock : count;
            char* const start = out_.reserve((end - i) * 8 + 1);
            char* p = start;
            for (; i < end; ++i) {
                const uint16_t texel = texelAt(i);
                if (column == 10) {
                    *p++ = '\n';
                    column = 0;
                }
                p += putTexel(texel, --left != 0, p);
                ++column;
            }
            out_.commit(static_cast<std::size_t>(p - start));
        }
        column_ = column;
        left_ = left;
    }
    // "0x", the digits and, when `comma`, a ','; stores eight bytes at `out`
    // whatever the length, which it returns.
    static std::size_t putTexel(uint16_t texel, bool comma, char* out) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        char digits[4];
        const std::size_t n = formatHex16Padded(texel, digits);
        uint32_t text;
        std::memcpy(&text, digits, 4);
        // Bytes from the lowest: '0', 'x', the digits (the bytes above them
        // are zero), ','.
        const uint64_t word = 0x7830u | (static_cast<uint64_t>(text) << 16) | (uint64_t{','} << (8 * (2 + n)));
        std::memcpy(out, &word, 8);
        return 2 + n + (comma ? 1 : 0);
#else
        out[0] = '0';
        out[1] = 'x';
        const std::size_t n = 2 + formatHex16Padded(texel, out + 2);
        out[n] = ',';
        return n + (comma ? 1 : 0);
#endif
    }

    void finish() { out_.lit("};\n\n"); }

private:
    TextWriter& out_;
    uint64_t left_;
    int column_ = 0;
};

}  // namespace vorla
