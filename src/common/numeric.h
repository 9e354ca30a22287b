// Float-to-integer conversions with defined results for every input:
// truncation toward zero, NaN gives 0, values beyond the range saturate.
#pragma once

#include <cmath>
#include <cstdint>

namespace vorla {

// The bounds are whole numbers that a double holds exactly (the 16- and
// 32-bit ranges, say).
inline int64_t truncSaturate(double value, int64_t lowest, int64_t highest) {
    // Strictly inside the bounds the conversion's own truncation is the
    // result (and NaN fails both tests).
    if (value > static_cast<double>(lowest) && value < static_cast<double>(highest)) {
        return static_cast<int64_t>(value);
    }
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(lowest)) return lowest;
    if (t >= static_cast<double>(highest)) return highest;
    return static_cast<int64_t>(t);
}

// Truncation to a signed 16-bit value; `saturated` tells whether the value
// was out of range (NaN counts as out of range).
inline int16_t truncToInt16(float value, bool* saturated = nullptr) {
    const bool inRange = value > -32769.0f && value < 32768.0f;  // false for NaN
    if (saturated != nullptr) *saturated = !inRange;
    if (inRange) return static_cast<int16_t>(static_cast<int32_t>(value));
    return static_cast<int16_t>(truncSaturate(value, INT16_MIN, INT16_MAX));
}

inline int32_t truncToInt32(float value) {
    return static_cast<int32_t>(truncSaturate(value, INT32_MIN, INT32_MAX));
}

}  // namespace vorla
