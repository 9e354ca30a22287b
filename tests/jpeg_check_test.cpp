// The walk over a JPEG's segments that refuses Huffman tables of more than
// 256 codes wherever the decoder would read them, and only there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_builder.h"
#include "common/input.h"
#include "texture/jpeg_check.h"

namespace {

using scene::Bytes;

// Assembles small JPEG streams from markers, segments and Huffman tables and asks the check
// whether their tables fit. Tables of 256 and 257 codes mark the limit, and the cases move the
// larger one to places the decoder reads and places it does not. The streams need only the right
// segment structure, since no picture is decoded here.
Bytes marker(uint8_t m) { return {0xFF, m}; }

Bytes segment(uint8_t m, const Bytes& payload) {
    Bytes b{0xFF, m};
    // The length counts its own two bytes but not the marker, high byte first: a payload of 273
    // bytes gives 275, written 0x01 0x13. The payload may therefore have at most 65,533 bytes.
    const std::size_t length = payload.size() + 2;
    b.push_back(static_cast<uint8_t>(length >> 8));
    b.push_back(static_cast<uint8_t>(length));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// One table: class/destination byte, 16 code counts, then as many values.
Bytes table(const std::vector<uint8_t>& counts) {
    Bytes t{0x10};
    // An int, because the sum of the byte counts passes 255: 200 + 56 is 256.
    int codes = 0;
    for (int i = 0; i < 16; ++i) {
        const uint8_t c = i < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(i)] : 0;
        t.push_back(c);
        codes += c;
    }
    t.insert(t.end(), static_cast<std::size_t>(codes), 0x01);
    return t;
}

Bytes join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(JpegCheck, HuffmanTablesWhereTheDecoderReadsThem) {
    const Bytes soi = marker(0xD8), eoi = marker(0xD9);
    const Bytes frame = segment(0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11, 0});
    const Bytes scan = segment(0xDA, {1, 1, 0, 0, 63, 0});
    // Entropy-coded bytes with a stuffed 0xFF and a restart marker in them.
    const Bytes data{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56};
    const Bytes fits = segment(0xC4, table({0, 200, 56}));
    // A count is one byte, so 257 codes need two code lengths. Only the total matters here, not
    // whether the counts form a usable Huffman code.
    const Bytes tooMany = segment(0xC4, table({255, 2}));
    Bytes twoTables = table({1, 2});
    // Its 300 codes are found only by stepping over the first table's 17 + 3 bytes within the same
    // segment.
    const Bytes second = table({0, 0, 150, 150});
    twoTables.insert(twoTables.end(), second.begin(), second.end());
    // An application segment whose data looks like a table segment.
    const Bytes fakeInside = segment(0xE1, join({marker(0xC4), {0x00, 0x13, 0x10, 200, 200}}));

    struct Case {
        const char* what;
        Bytes bytes;
        bool fit;
    };
    // A true result means only that no oversized table was found where the decoder reads, which is
    // why the PNG and the empty input expect it too.
    const Case cases[] = {
        {"256 codes", join({soi, fits, frame, scan, data, eoi}), true},
        {"257 codes before the frame", join({soi, tooMany, frame, scan, data, eoi}), false},
        {"second table of a segment", join({soi, segment(0xC4, twoTables), frame, eoi}), false},
        {"fill bytes before the marker", join({soi, {0xFF, 0xFF}, tooMany, frame, eoi}), false},
        {"between scans, after stuffed and restart bytes", join({soi, fits, frame, scan, data, tooMany, scan, data, eoi}),
         false},
        {"after the end of the image", join({soi, fits, frame, scan, data, eoi, tooMany}), true},
        {"look-alike inside application data", join({soi, fakeInside, fits, frame, scan, data, eoi}), true},
        {"after an application segment", join({soi, fakeInside, tooMany, frame, eoi}), false},
        {"not a JPEG", image::png({1, 1, {{1, 2, 3}}}), true},
        {"empty", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vorla::InputFile file;
        file.openMemory(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(vorla::jpegHuffmanTablesFit(file), c.fit);
    }
}

}  // namespace
