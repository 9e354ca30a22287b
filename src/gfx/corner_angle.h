// A face's angle at a corner, atan2(twice the area, the dot product of the
// corner's edges), computed without C's atan2 to within a bound small and
// proven enough that a sum of such angles can tell where it might round
// otherwise than the sum of C's own angles (gfx/smoothing.cpp).
#pragma once

#include <cstdint>

namespace vorla {

// The most quickAngle(y, x) lies from C's std::atan2(y, x), for y > 0 and
// finite, x finite. The proof is beside quickAngle.
constexpr double kQuickAngleError = 1e-9;

// The angle atan2(y, x) in (0, pi) for y > 0 and finite and x finite, to
// within kQuickAngleError of std::atan2's; exactly pi/2 rounded to double,
// as std::atan2 gives it, for x = 0.
double quickAngle(double y, double x);

// quickAngle(y[i], x[i]) into out[i] for i below `count`.
void quickAngles(const double* y, const double* x, uint32_t count, double* out);

}  // namespace vorla
