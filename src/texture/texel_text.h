// The text of a texel array body: "0x%x" texels, ten a line, a comma after
// every texel but the last, and the closing "};\n\n" behind the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/writer.h"

namespace vorla {

// The texel text of each entry of a 256-entry palette, made once per image:
// text[k] holds "0x", the digits of word k and a ',' from its lowest byte on
// (little-endian order), length[k] the count of bytes without the ','.
struct TexelPaletteText {
    uint16_t word[256];
    uint64_t text[256];
    uint8_t length[256];

    void prepare(const uint16_t* words);
};

// `record`, when given, also receives the texels written, up to `recordLimit`
// of them (the picture of the converted scene draws them).
class TexelArrayText {
public:
    TexelArrayText(TextWriter& out, uint64_t total, std::vector<uint16_t>* record = nullptr,
                   std::size_t recordLimit = 0)
        : out_(out), left_(total), record_(record), recordLimit_(recordLimit) {}

    void add(uint16_t texel) {
        if (record_ != nullptr) keep(1, [texel](std::size_t) { return texel; });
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
        if (record_ != nullptr) keep(count, texelAt);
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
    // The texels palette.word[indices[0]] .. palette.word[indices[count - 1]]:
    // the same text as addMany, each texel's text copied from the palette.
    void addIndexed(const TexelPaletteText& palette, const uint8_t* indices, std::size_t count) {
        if (record_ != nullptr) keep(count, [&](std::size_t i) { return palette.word[indices[i]]; });
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        constexpr std::size_t kBlock = 4096;
        int column = column_;
        uint64_t left = left_;
        std::size_t i = 0;
        while (i < count) {
            const std::size_t end = count - i > kBlock ? i + kBlock : count;
            char* const start = out_.reserve((end - i) * 8 + 1);
            char* p = start;
            while (i < end) {
                if (column == 10 && end - i >= 10 && left > 10) {
                    // A whole line, none of it the image's last texel: every
                    // texel has its comma.
                    *p++ = '\n';
                    for (std::size_t j = 0; j < 10; ++j) {
                        const uint8_t k = indices[i + j];
                        std::memcpy(p, &palette.text[k], 8);
                        p += palette.length[k] + 1;
                    }
                    i += 10;
                    left -= 10;
                    continue;
                }
                const uint8_t k = indices[i++];
                if (column == 10) {
                    *p++ = '\n';
                    column = 0;
                }
                std::memcpy(p, &palette.text[k], 8);
                p += palette.length[k] + (--left != 0 ? 1 : 0);
                ++column;
            }
            out_.commit(static_cast<std::size_t>(p - start));
        }
        column_ = column;
        left_ = left;
#else
        addMany(count, [&](std::size_t i) { return palette.word[indices[i]]; });
#endif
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
    template <typename TexelAt>
    void keep(std::size_t count, TexelAt texelAt) {
        const std::size_t room = recordLimit_ > record_->size() ? recordLimit_ - record_->size() : 0;
        for (std::size_t i = 0; i < count && i < room; ++i) record_->push_back(texelAt(i));
    }

    TextWriter& out_;
    uint64_t left_;
    int column_ = 0;
    std::vector<uint16_t>* record_;
    std::size_t recordLimit_;
};

inline void TexelPaletteText::prepare(const uint16_t* words) {
    for (int k = 0; k < 256; ++k) {
        word[k] = words[k];
        char bytes[8] = {};
        length[k] = static_cast<uint8_t>(TexelArrayText::putTexel(words[k], true, bytes) - 1);
        std::memcpy(&text[k], bytes, 8);
    }
}

}  // namespace vorla
