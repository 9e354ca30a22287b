// A pose matrix in the console's fixed-point form: libultra's Mtx, sixteen
// s15.16 numbers (a 16-bit signed integer half and a 16-bit fraction each)
// in row-vector order (p' = p M, the translation in the last row). The
// 32-bit words hold the integer halves of all sixteen elements first, two
// elements a word (the first in the high half), then their fraction halves
// in the same order.
#pragma once

#include <array>
#include <cstdint>

#include "keyframe/transform.h"

namespace vorla {

using FixedMatrix = std::array<uint32_t, 16>;

// Each element of the column-vector matrix m, transposed into row-vector
// order, rounded to the nearest 1/65536 (halves away from zero), saturated
// at -32768 and 32767.99998 (not a number gives 0).
[[nodiscard]] FixedMatrix encodeFixedMatrix(const Mat4& m);

// The column-vector matrix that a fixed-point matrix holds (exactly).
[[nodiscard]] Mat4 decodeFixedMatrix(const FixedMatrix& words);

// One element as s15.16, saturated as above.
[[nodiscard]] int32_t toFixed1616(double value);

}  // namespace vorla
