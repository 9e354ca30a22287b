// Float-to-integer conversions with defined results for every input:
// truncation toward zero, NaN gives 0, values beyond the range saturate.
#pragma once

#include <cmath>
#include <cstdint>

namespace vorla {

inline int64_t truncSaturate(double value, int64_t lowest, int64_t highest) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(lowest)) return lowest;
    if (t >= static_cast<double>(highest)) return highest;
    return static_cast<int64_t>(t);
}

// Truncation to a signed 16-bit value; `saturated` tells whether the value
// was out of range (NaN counts as out of range).
inline int16_t truncToInt16(float value, bool* saturated = nullptr) {
    const bool out = std::isnan(value) || !(value > -32769.0f && value < 32768.0f);
    if (saturated != nullptr) *saturated = out;
    return static_cast<int16_t>(truncSaturate(value, INT16_MIN, INT16_MAX));
}

inline int32_t truncToInt32(float value) {
    return static_cast<int32_t>(truncSaturate(value, INT32_MIN, INT32_MAX));
}

}  // namespace vorla
