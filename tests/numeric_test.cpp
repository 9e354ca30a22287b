// The float-to-integer conversions against their definition: truncation
// toward zero, NaN to 0, saturation beyond the range, over edge values and a
// sweep of float bit patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/numeric.h"

namespace {

// The definition, written the slow way.
int64_t expectedSaturate(double value, int64_t lowest, int64_t highest) {
    // NaN has to leave here: both range comparisons below are false for it, so it would reach the
    // integer cast, where converting NaN is undefined behaviour.
    if (std::isnan(value)) return 0;
    const long double t = std::trunc(static_cast<long double>(value));
    // The limits are tested before the cast because converting a floating value outside int64_t is
    // undefined. Infinities end here or on the next line, so only values strictly between the
    // limits are cast.
    if (t <= static_cast<long double>(lowest)) return lowest;
    if (t >= static_cast<long double>(highest)) return highest;
    return static_cast<int64_t>(t);
}

std::vector<float> sampleFloats() {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values{0.0f,      -0.0f,     0.4f,       -0.9f,     0.9999999f, 1.0f,      -1.5f,
                              2.99f,     40000.0f,  -40000.0f,  32767.0f,  32767.9f,   32768.0f,  32768.5f,
                              -32768.0f, -32768.9f, -32769.0f,  -32769.5f, 2147483520.0f,
                              2147483648.0f, -2147483648.0f, -2147483904.0f, 1e30f, -1e30f, inf, -inf,
                              std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::denorm_min()};
    // Every exponent, with assorted mantissas and both signs.
    uint32_t s = 0x12345678u;
    for (int i = 0; i < 200000; ++i) {
        // The three shifts give the same sequence on every run. The state must start nonzero,
        // since zero would only produce zero again.
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        float f;
        std::memcpy(&f, &s, sizeof f);
        values.push_back(f);
    }
    return values;
}

TEST(Numeric, ConversionsMatchTheirDefinition) {
    for (float f : sampleFloats()) {
        const double d = f;
        ASSERT_EQ(vorla::truncSaturate(d, INT16_MIN, INT16_MAX), expectedSaturate(d, INT16_MIN, INT16_MAX)) << f;
        // Scaling by a power of two is exact in double for a widened float, so both sides see the
        // same input. An f of 16 becomes 32768 and must saturate to 32767.
        ASSERT_EQ(vorla::truncSaturate(d * 2048.0, INT16_MIN, INT16_MAX),
                  expectedSaturate(d * 2048.0, INT16_MIN, INT16_MAX))
            << f;
        ASSERT_EQ(vorla::truncToInt32(f), expectedSaturate(d, INT32_MIN, INT32_MAX)) << f;
        bool saturated = false;
        const int16_t v = vorla::truncToInt16(f, &saturated);
        ASSERT_EQ(v, expectedSaturate(d, INT16_MIN, INT16_MAX)) << f;
        // The flag depends on the truncated value: 32767.9 truncates to 32767 and is inside, 32768
        // is outside. NaN counts as outside although its result is 0.
        const bool outside = std::isnan(f) || std::trunc(d) < -32768.0 || std::trunc(d) > 32767.0;
        ASSERT_EQ(saturated, outside) << f;
    }
}

}  // namespace
