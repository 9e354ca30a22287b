// The box filter that resamples a streamed image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "texture/box_resample.h"

namespace {

struct Image {
    uint16_t width, height;
    uint8_t components;
    std::vector<uint8_t> bytes;  // rows in the order they are fed
};

// Feeds `source` in pieces of at most `piece` pixels and collects the rows
// handed out; `rowsAfterSourceRow`, when given, records how many output rows
// were out after each source row.
Image resample(const Image& source, uint16_t dstWidth, uint16_t dstHeight, std::size_t piece = 1u << 20,
               std::vector<int>* rowsAfterSourceRow = nullptr) {
    vorla::BoxResampler filter(source.width, source.height, dstWidth, dstHeight, source.components);
    Image out{dstWidth, dstHeight, source.components, {}};
    const std::size_t rowBytes = std::size_t{dstWidth} * source.components;
    auto emit = [&](const uint8_t* row) { out.bytes.insert(out.bytes.end(), row, row + rowBytes); };
    const std::size_t pixels = std::size_t{source.width} * source.height;
    std::size_t fed = 0;
    while (fed < pixels) {
        std::size_t count = pixels - fed < piece ? pixels - fed : piece;
        if (rowsAfterSourceRow != nullptr) {
            // Stop at the end of a row to look at the count.
            const std::size_t rowLeft = source.width - fed % source.width;
            if (count > rowLeft) count = rowLeft;
        }
        filter.addPixels(source.bytes.data() + fed * source.components, count, emit);
        fed += count;
        if (rowsAfterSourceRow != nullptr && fed % source.width == 0) {
            rowsAfterSourceRow->push_back(filter.outputRowsDone());
        }
    }
    filter.finish(emit);
    return out;
}

TEST(BoxResample, ThreeByThreeEnlargedToFourByFour) {
    // In units of 1/12 of the width, source pixel i spans [4i, 4i + 4) and
    // output texel x spans [3x, 3x + 3): the weights of pixels 0, 1, 2 are
    // x0 (3,0,0), x1 (1,2,0), x2 (0,2,1), x3 (0,0,3), and the same for rows.
    // Row sums: 0 10 0 gives 0, 20, 20, 0; 10 0 10 gives 30, 10, 10, 30.
    //   y0 = 3 x row0 = 0, 60, 60, 0; over 9: 0, 6.67, 6.67, 0
    //   y1 = row0 + 2 x row1 = 60, 40, 40, 60: 6.67, 4.44, 4.44, 6.67
    //   y2 = 2 x row1 + row2 = y1;  y3 = 3 x row2 = y0
    const Image source{3, 3, 1, {0, 10, 0, 10, 0, 10, 0, 10, 0}};
    std::vector<int> rowsOut;
    const Image out = resample(source, 4, 4, 1, &rowsOut);
    const std::vector<uint8_t> expected = {0, 7, 7, 0, 7, 4, 4, 7, 7, 4, 4, 7, 0, 7, 7, 0};
    EXPECT_EQ(out.bytes, expected);
    // Output row 0 ends inside source row 0, rows 1 and 2 inside source row
    // 1 and 2, row 3 with source row 2: each is out as soon as it can be.
    EXPECT_EQ(rowsOut, (std::vector<int>{1, 2, 4}));
}

TEST(BoxResample, FiveByTwoToFourByFourOverThreeComponents) {
    // In units of 1/20 of the width, pixel i spans [4i, 4i + 4) and texel x
    // [5x, 5x + 5): x0 (4,1,0,0,0), x1 (0,3,2,0,0), x2 (0,0,2,3,0),
    // x3 (0,0,0,1,4), each summing to 5. Output rows 0, 1 lie in source row
    // 0, rows 2, 3 in source row 1, so a texel is its row sum over 5.
    //   10 20 30 40 50: 60, 120, 180, 240 over 5 = 12, 24, 36, 48
    //   0 5 0 5 1:      5, 15, 15, 9 over 5 = 1, 3, 3, 1.8
    // The second component is 255 minus the first (243 ... 253.2), the
    // third a constant 7.
    const uint8_t first[] = {10, 20, 30, 40, 50, 0, 5, 0, 5, 1};
    Image source{5, 2, 3, {}};
    for (uint8_t v : first) source.bytes.insert(source.bytes.end(), {v, static_cast<uint8_t>(255 - v), 7});
    const uint8_t row0[] = {12, 24, 36, 48}, row1[] = {1, 3, 3, 2};
    std::vector<uint8_t> expected;
    for (const uint8_t* row : {row0, row0, row1, row1}) {
        for (int x = 0; x < 4; ++x) expected.insert(expected.end(), {row[x], static_cast<uint8_t>(255 - row[x]), 7});
    }
    // 255 - 1.8 = 253.2 rounds to 253, not 255 - 2.
    expected[3 * 15 + 1] = 253;
    std::vector<int> rowsOut;
    EXPECT_EQ(resample(source, 4, 4, 3, &rowsOut).bytes, expected);
    EXPECT_EQ(rowsOut, (std::vector<int>{2, 4}));
}

TEST(BoxResample, HalvesRoundUp) {
    const struct {
        Image source;
        uint8_t texel;
    } cases[] = {
        {{2, 1, 1, {0, 1}}, 1},       {{2, 1, 1, {2, 3}}, 3},       {{2, 1, 1, {254, 255}}, 255},
        {{1, 2, 1, {4, 5}}, 5},       {{4, 1, 1, {0, 0, 0, 2}}, 1}, {{4, 1, 1, {0, 0, 0, 1}}, 0},
        {{2, 2, 1, {0, 0, 1, 1}}, 1}, {{2, 2, 1, {0, 0, 0, 1}}, 0}, {{3, 1, 1, {0, 1, 1}}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resample(c.source, 1, 1).bytes, std::vector<uint8_t>{c.texel})
            << c.source.width << "x" << c.source.height << " " << int(c.source.bytes.back());
    }
}

TEST(BoxResample, EqualSizesGiveTheImageAndEnlargingRepeatsPixels) {
    std::mt19937 random(11);
    Image source{7, 5, 4, {}};
    for (int i = 0; i < 7 * 5 * 4; ++i) source.bytes.push_back(static_cast<uint8_t>(random()));
    EXPECT_EQ(resample(source, 7, 5, 3).bytes, source.bytes);

    const Image one{1, 1, 3, {9, 200, 255}};
    std::vector<uint8_t> repeated;
    for (int i = 0; i < 16; ++i) repeated.insert(repeated.end(), {9, 200, 255});
    EXPECT_EQ(resample(one, 4, 4).bytes, repeated);

    // Doubling: each pixel becomes a 2 x 2 block.
    const Image two{2, 1, 1, {5, 250}};
    EXPECT_EQ(resample(two, 4, 2).bytes, (std::vector<uint8_t>{5, 5, 250, 250, 5, 5, 250, 250}));
}

TEST(BoxResample, MissingPixelsCountAsZeroAndEmptySourcesGiveZeros) {
    // Only the first of two rows comes: the rows of the second are 0.
    vorla::BoxResampler filter(2, 2, 2, 4, 1);
    std::vector<uint8_t> out;
    auto emit = [&](const uint8_t* row) { out.insert(out.end(), row, row + 2); };
    const uint8_t firstRow[] = {100, 200};
    filter.addPixels(firstRow, 2, emit);
    filter.finish(emit);
    EXPECT_EQ(out, (std::vector<uint8_t>{100, 200, 100, 200, 0, 0, 0, 0}));

    // Pixels past the last row are left alone.
    const Image source{2, 1, 1, {10, 20, 30, 40}};
    vorla::BoxResampler full(2, 1, 2, 1, 1);
    out.clear();
    full.addPixels(source.bytes.data(), 4, emit);
    full.finish(emit);
    EXPECT_EQ(out, (std::vector<uint8_t>{10, 20}));

    // A source with a side of 0: no division by its area, texels 0.
    for (const uint16_t side : {uint16_t{0}, uint16_t{3}}) {
        vorla::BoxResampler empty(side, static_cast<uint16_t>(3 - side), 4, 4, 4);
        std::vector<uint8_t> texels;
        auto collect = [&](const uint8_t* row) { texels.insert(texels.end(), row, row + 16); };
        const uint8_t pixel[4] = {1, 2, 3, 4};
        empty.addPixels(pixel, 1, collect);
        empty.finish(collect);
        EXPECT_EQ(texels, std::vector<uint8_t>(64, 0)) << side;
    }
}

// The texels by the definition, in double precision: output texel x covers
// [x * srcW / dstW, (x + 1) * srcW / dstW) in source pixels, each pixel
// weighted by the length it shares with that span, the same for rows, over
// the area covered.
std::vector<uint8_t> reference(const Image& source, uint16_t dstWidth, uint16_t dstHeight) {
    auto overlap = [](double a0, double a1, double b0, double b1) {
        const double lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
        return hi > lo ? hi - lo : 0.0;
    };
    const double sx = double(source.width) / dstWidth, sy = double(source.height) / dstHeight;
    std::vector<uint8_t> out;
    for (int y = 0; y < dstHeight; ++y) {
        for (int x = 0; x < dstWidth; ++x) {
            for (int c = 0; c < source.components; ++c) {
                double sum = 0.0;
                for (int j = 0; j < source.height; ++j) {
                    const double wy = overlap(y * sy, (y + 1) * sy, j, j + 1);
                    for (int i = 0; i < source.width; ++i) {
                        const double wx = overlap(x * sx, (x + 1) * sx, i, i + 1);
                        sum += wx * wy * source.bytes[(std::size_t(j) * source.width + i) * source.components + c];
                    }
                }
                // The areas are not exact in binary (1/3 of a pixel), so an
                // exact half can come out a hair below .5: the allowance
                // rounds it up as the exact arithmetic does. No genuine
                // fraction of these sizes (area below 2^12 pixels) comes
                // within 1e-9 of a half.
                out.push_back(static_cast<uint8_t>(std::floor(sum / (sx * sy) + 0.5 + 1e-9)));
            }
        }
    }
    return out;
}

TEST(BoxResample, MatchesTheDefinitionOnRandomImages) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> side(1, 40), piece(1, 50), byte(0, 255), coin(0, 1);
    for (int trial = 0; trial < 300; ++trial) {
        Image source{static_cast<uint16_t>(side(random)), static_cast<uint16_t>(side(random)),
                     static_cast<uint8_t>(coin(random) != 0 ? 4 : 3), {}};
        const std::size_t bytes = std::size_t{source.width} * source.height * source.components;
        // Few distinct values make halves common.
        const bool coarse = coin(random) != 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            source.bytes.push_back(static_cast<uint8_t>(coarse ? byte(random) % 2 * 255 : byte(random)));
        }
        const uint16_t dw = static_cast<uint16_t>(side(random)), dh = static_cast<uint16_t>(side(random));
        const Image out = resample(source, dw, dh, static_cast<std::size_t>(piece(random)));
        ASSERT_EQ(out.bytes, reference(source, dw, dh))
            << source.width << "x" << source.height << " -> " << dw << "x" << dh << " C" << int(source.components);
    }
}

TEST(BoxResample, LongRunsOfWholePixelsAddUpWithoutOverflow) {
    // Rows far wider than the texels: runs of thousands of pixels inside one
    // texel, of every component count, all bytes 255 or random, fed whole
    // and in odd pieces.
    std::mt19937 random(5);
    for (uint8_t components = 1; components <= 4; ++components) {
        for (const bool full : {true, false}) {
            Image source{9001, 3, components, {}};
            const std::size_t bytes = std::size_t{source.width} * source.height * components;
            for (std::size_t i = 0; i < bytes; ++i) source.bytes.push_back(full ? 255 : static_cast<uint8_t>(random()));
            for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{4097}}) {
                const Image out = resample(source, 3, 2, piece);
                ASSERT_EQ(out.bytes, reference(source, 3, 2)) << int(components) << " " << full << " " << piece;
            }
        }
    }
}

}  // namespace
