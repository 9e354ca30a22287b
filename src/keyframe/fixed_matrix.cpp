/*
 * Converts a matrix of doubles to packed fixed-point words and back. Both directions swap row and
 * column and share one word layout, so a change to one must be made in the other.
 */
#include "keyframe/fixed_matrix.h"

#include <cmath>

namespace vorla {

int32_t toFixed1616(double value) {
    const double scaled = value * 65536.0;
    // Tested first, because a NaN fails both range comparisons and would reach the integer
    // conversion, which is undefined for it.
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483647.0) return INT32_MAX;
    if (scaled <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(std::round(scaled));  // inside the range: defined
}

FixedMatrix encodeFixedMatrix(const Mat4& m) {
    FixedMatrix words{};
    for (int row = 0; row < 4; ++row) {
        for (int pair = 0; pair < 2; ++pair) {
            // Row-vector element [row][col] is the column-vector one [col][row].
            const uint32_t a = static_cast<uint32_t>(toFixed1616(m.m[pair * 2][row]));
            const uint32_t b = static_cast<uint32_t>(toFixed1616(m.m[pair * 2 + 1][row]));
            const int word = row * 2 + pair;
            words[word] = (a & 0xFFFF0000u) | (b >> 16);
            // For example, -0.5 is 0xFFFF8000: integer half 0xFFFF (-1), fraction half 0x8000
            // (+0.5).
            words[8 + word] = (a << 16) | (b & 0xFFFFu);
        }
    }
    return words;
}

Mat4 decodeFixedMatrix(const FixedMatrix& words) {
    Mat4 m;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int word = row * 2 + col / 2;
            const bool high = col % 2 == 0;
            const uint32_t whole = high ? words[word] >> 16 : words[word] & 0xFFFFu;
            const uint32_t part = high ? words[8 + word] >> 16 : words[8 + word] & 0xFFFFu;
            // The halves are joined before the signed conversion, so the integer half's top bit
            // gives the sign of the whole number.
            const int32_t fixed = static_cast<int32_t>((whole << 16) | part);
            m.m[col][row] = static_cast<double>(fixed) / 65536.0;
        }
    }
    return m;
}

}  // namespace vorla
