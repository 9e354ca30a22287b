// Number formatting of the buffered writer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "common/writer.h"
#include "test_util.h"

namespace {

using testutil::captureWriter;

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
    w.flush();
    EXPECT_TRUE(w.failed());
    w.attach(nullptr);
    std::fclose(full);
}

}  // namespace
