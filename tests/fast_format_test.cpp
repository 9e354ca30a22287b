// The in-place formatting of the writer and the texel array text, checked
// against the C library's formatting over every 16-bit value and across the
// writer's buffer boundary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/writer.h"
#include "test_util.h"
#include "emit/texel_text.h"

namespace {

using testutil::captureWriter;

TEST(FastFormat, EverySixteenBitValueMatchesTheCLibrary) {
    char expected[16];
    char out[16];
    for (int v = -32768; v <= 32767; ++v) {
        const int n = std::snprintf(expected, sizeof expected, "%d", v);
        std::memset(out, '#', sizeof out);
        ASSERT_EQ(vorla::formatInt16(static_cast<int16_t>(v), out), static_cast<std::size_t>(n)) << v;
        ASSERT_EQ(std::string(out, static_cast<std::size_t>(n)), expected) << v;
        ASSERT_EQ(out[6], '#') << "wrote past its six bytes for " << v;
    }
    for (unsigned v = 0; v <= 0xFFFFu; ++v) {
        const int n = std::snprintf(expected, sizeof expected, "%x", v);
        ASSERT_EQ(vorla::formatHex16Padded(v, out), static_cast<std::size_t>(n)) << v;
        ASSERT_EQ(std::string(out, static_cast<std::size_t>(n)), expected) << v;
    }
    // Only the low 16 bits count.
    EXPECT_EQ(vorla::formatHex16Padded(0x12345u, out), 4u);
    EXPECT_EQ(std::string(out, 4), "2345");
}

// Numbers enough to fill the writer's buffer several times: every in-place
// reservation near its end must drain first and lose nothing.
TEST(FastFormat, WriterCallsAcrossBufferDrains) {
    constexpr int rounds = static_cast<int>(3 * vorla::TextWriter::kBufferSize / 600000) + 1;  // ~720 KB a round
    const std::string text = captureWriter([](vorla::TextWriter& w) {
        for (int round = 0; round < rounds; ++round) {
            for (int v = -32768; v <= 32767; ++v) {
                w.d16(v);
                w.put(' ');
                w.hex16(static_cast<unsigned>(v));
                w.lit(";\n");
            }
        }
    });
    std::string expected;
    char line[32];
    for (int round = 0; round < rounds; ++round) {
        for (int v = -32768; v <= 32767; ++v) {
            std::snprintf(line, sizeof line, "%d %x;\n", v, static_cast<unsigned>(v) & 0xFFFFu);
            expected += line;
        }
    }
    ASSERT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
}

TEST(FastFormat, WritesLongerThanTheBuffer) {
    std::string big(2 * vorla::TextWriter::kBufferSize + 123, 'a');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    const std::string text = captureWriter([&](vorla::TextWriter& w) {
        w.put('<');
        w.write(big.data(), big.size());
        w.str(big.c_str());
        w.put('>');
    });
    EXPECT_TRUE(text == "<" + big + big + ">");
}

// The texel array text written the plain way: "0x%x", a "\n" before every
// tenth texel from the tenth on, a comma after every texel but the last.
std::string plainTexelText(const std::vector<uint16_t>& texels) {
    std::string s;
    char t[16];
    for (std::size_t i = 0; i < texels.size(); ++i) {
        if (i != 0 && i % 10 == 0) s += '\n';
        std::snprintf(t, sizeof t, "0x%x", texels[i]);
        s += t;
        if (i + 1 != texels.size()) s += ',';
    }
    return s + "};\n\n";
}

// One texel stream written two ways (texel by texel and by addMany, each in
// uneven pieces so that calls continue each other's lines) must give the
// plain text.
TEST(FastFormat, TexelArrayTextLinesAndCommas) {
    uint16_t words[256];
    uint32_t s = 0x2545F491u;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    for (uint16_t& w : words) w = static_cast<uint16_t>(next() >> (next() & 12));  // every digit count
    words[0] = 0;
    words[1] = 0xFFFF;
    words[2] = 0xF;

    // Ends of the image inside a line and at a line's end; a text longer than
    // the writer's buffer.
    const std::size_t counts[] = {0,    1,    9,      10,
                                  11,   20,   21,     30,
                                  1000, 1024, 100003, 2 * vorla::TextWriter::kBufferSize / 7 + 5};
    for (std::size_t count : counts) {
        std::vector<uint8_t> indices(count);
        for (uint8_t& k : indices) k = static_cast<uint8_t>(next());
        if (count > 3) indices[1] = 0, indices[2] = 1;
        std::vector<uint16_t> texels(count);
        for (std::size_t i = 0; i < count; ++i) texels[i] = words[indices[i]];
        const std::string expected = "unsigned short T[] = {\n" + plainTexelText(texels);

        for (int way = 0; way < 2; ++way) {
            const std::string text = captureWriter([&](vorla::TextWriter& w) {
                w.str("unsigned short T[] = {\n");
                vorla::TexelArrayText body(w, count);
                std::size_t done = 0;
                std::size_t piece = 1;
                while (done < count) {
                    const std::size_t n = count - done < piece ? count - done : piece;
                    if (way == 0) {
                        for (std::size_t i = 0; i < n; ++i) body.add(texels[done + i]);
                    } else {
                        body.addMany(n, [&](std::size_t i) { return texels[done + i]; });
                    }
                    done += n;
                    piece = piece * 3 + 1;  // 1, 4, 13, 40, ... texels
                }
                body.finish();
            });
            ASSERT_EQ(text.size(), expected.size()) << count << " texels, way " << way;
            EXPECT_TRUE(text == expected) << count << " texels, way " << way;
        }
    }
}

}  // namespace
