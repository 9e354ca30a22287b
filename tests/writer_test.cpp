// Number formatting of the buffered writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <climits>
#include <cstdio>
#include <string>

#include "common/writer.h"
#include "test_util.h"

namespace {

using testutil::captureWriter;

// %d and %x keep the low 16 bits, signed and unsigned: 40000 - 65536 is -25536, 65543 leaves 7 and
// 0x12345 leaves 2345. %ld keeps 32 bits. %c with 0 writes a real zero byte, so the expected text
// adds it as a character; inside a literal it would end the string.
TEST(TextWriter, ConversionsFollowTheSixteenBitConventions) {
    const std::string text = captureWriter([](vorla::TextWriter& w) {
        w.printf("%d|%d|%d|%d|%d|", 0, -1, 32767, 40000, 65536 + 7);
        w.printf("%ld|%ld|%ld|", 0L, static_cast<long>(INT32_MIN), static_cast<long>(INT32_MAX));
        w.printf("%x|%x|%x|%x|%x|", 0u, 0xau, 0x7c0u, 0xffffu, 0x12345u);
        w.printf("%c%c|%s|%f|%f|%f|", 'A', 0, "name", 0.0, -4.0, 2147483648.0);
        w.printf("100%%|");
    });
    EXPECT_EQ(text, std::string("0|-1|32767|-25536|7|0|-2147483648|2147483647|0|a|7c0|ffff|2345|A") + '\0' +
                        "|name|0.000000|-4.000000|2147483648.000000|100%|");
}

TEST(TextWriter, FastPathsAndLargeWrites) {
    const std::string text = captureWriter([](vorla::TextWriter& w) {
        for (int i = -70000; i <= 70000; i += 7) {
            w.d16(i);
            w.put(',');
            w.hex16(static_cast<unsigned>(i));
            w.put('\n');
        }
        w.u32(4294967295u);
    });
    std::string expected;
    char line[64];
    for (int i = -70000; i <= 70000; i += 7) {
        // Reaches past 16 bits both ways: -70000 wraps to -4464, in hex ee90.
        std::snprintf(line, sizeof line, "%d,%x\n", static_cast<int16_t>(i), static_cast<unsigned>(i) & 0xffffu);
        expected += line;
    }
    expected += "4294967295";
    EXPECT_EQ(text, expected);
}

TEST(TextWriter, ReportsAFailedWrite) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    vorla::TextWriter w;
    w.attach(full);
    w.str("text");
    // The short text may wait in the buffer, so the failure is looked for only after a flush.
    w.flush();
    EXPECT_TRUE(w.failed());
    // The writer outlives the stream, so it is detached before the close.
    w.attach(nullptr);
    std::fclose(full);
}

}  // namespace

namespace {

// What the stream holds so far, read through its own descriptor.
std::string onDisk(std::FILE* file) {
    std::string text;
    char buffer[256];
    ssize_t n;
    off_t at = 0;
    // pread leaves the file offset alone, so looking between writes doesn't move where the next
    // one lands.
    while ((n = ::pread(::fileno(file), buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// A console writer hands its text over as the run goes: at each line end
// when asked to, otherwise whenever its small buffer is full.
TEST(ConsoleWriter, TextReachesTheStreamAsItGoes) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        vorla::TextWriter w(16);
        w.flushAsItGoes(true);
        w.attach(file);
        w.str("Object:");
        EXPECT_EQ(onDisk(file), "");
        // Brings the text to 13 bytes of 16, so the line end causes the write, not a full buffer.
        w.printf("\"%s\"\n", "BOX");
        EXPECT_EQ(onDisk(file), "Object:\"BOX\"\n");
        w.put('x');
        w.put('\n');
        EXPECT_EQ(onDisk(file), "Object:\"BOX\"\nx\n");
    }
    std::FILE* other = std::tmpfile();
    ASSERT_NE(other, nullptr);
    {
        vorla::TextWriter w(16);
        w.flushAsItGoes(false);
        w.attach(other);
        w.str("line\n");
        EXPECT_EQ(onDisk(other), "");
        w.str("0123456789abcdef+");  // more than the buffer holds
        // Only the start is compared, as the rest may still be buffered.
        EXPECT_EQ(onDisk(other).substr(0, 5), "line\n");
    }
    // Leaving the block destroyed the writer, which wrote out its remainder.
    EXPECT_EQ(onDisk(other), "line\n0123456789abcdef+");
    std::fclose(file);
    std::fclose(other);
}

}  // namespace
