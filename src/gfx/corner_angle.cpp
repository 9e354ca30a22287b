#include "gfx/corner_angle.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorla {

namespace {

// atan(k / 8) for k = 0 .. 8, each within one unit in the last place.
constexpr double kAtanEighths[9] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};
constexpr double kPi = 3.141592653589793;
constexpr uint64_t kSignBit = uint64_t{1} << 63;

uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
double fromBits(uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}
constexpr double kHalfPi = 1.5707963267948966;

// atan(lo / hi) for 0 <= lo <= hi, hi > 0: lo / hi = c + a little, c the
// nearest eighth, and atan(lo / hi) = atan(c) + atan(v) with
// v = (lo - c hi) / (hi + c lo), |v| < 0.0626, by the series of atan up to
// v^5.
double atanRatio(double lo, double hi) {
    const int k = static_cast<int>(lo / hi * 8.0 + 0.5);
    const double c = k * 0.125;
    const double v = (lo - c * hi) / (hi + c * lo);
    const double v2 = v * v;
    const double q = -1.0 / 3.0 + v2 * (1.0 / 5.0);
    return kAtanEighths[k] + (v + v * (v2 * q));
}

}  // namespace

// The error, in units u = 2^-53 (every operation below rounds to nearest,
// its result within a factor 1 + u of the exact one, or within 2^-1075 of
// it where it is subnormal; the build contracts nothing into fused
// operations). lo = min(y, |x|), hi = max(y, |x|) > 0.
// - atanRatio: t = lo / hi lies in [0, 1], its rounded value within
//   u t + 2^-1075 of it, so k = (int)(8 t + 0.5) makes c = k / 8 an eighth
//   with |t - c| <= 1/16 + 2^-49, and v0 = (t - c) / (1 + t c) has
//   |v0| < 0.0626. In v, c hi and c lo round by u of themselves, the
//   difference and the sum by u of theirs, the quotient by u: v lies
//   within u c + 5 u |v0| < 1.32 u of v0 (c <= 1), and atan (slope at
//   most 1) within that of atan(v0); atan(c) + atan(v0) = atan(t).
//   The series is alternating with falling terms and stops before
//   v^7 / 7 < 0.0626^7 / 7 < 5.4e-10. Its evaluation: the terms past v are
//   below v^3 / 3 < 8.2e-5 and carry at most 6 u of their own (the rounded
//   coefficients included), v + them one rounding of a value below 0.063:
//   < 0.07 u in all. kAtanEighths[k] is within 1 u (its values are below
//   1), the sum rounds by < 0.79 u (the result is below 0.79).
// - Where |x| < y the angle is pi/2 less atanRatio, pi/2 rounded to
//   double (u) and the difference rounded (below pi/2 u). Where x < 0 it
//   is pi less the angle so far, pi rounded (2 u) and the difference
//   rounded (pi u).
// So quickAngle lies within 5.4e-10 + 12 u < 5.5e-10 of the true angle.
// C's atan2 is taken to lie within four units in the last place of it
// (glibc's is within one): 4 x 2^-51 < 1.8e-15 for angles below pi. The
// two lie within 5.6e-10 of each other, below kQuickAngleError. For
// x = +-0, lo is 0, so are k, v and atanRatio, and the angle is pi/2
// rounded exactly as std::atan2 gives it.
double quickAngle(double y, double x) {
    // Without branches, which the signs and sizes of the corners' dot
    // products would mostly mispredict: the choices are masks over the
    // bits, and a turn is an offset plus the angle with its sign flipped
    // (adding 0 is exact, so off + (-+a) is pi/2 - a, pi - a or a).
    const double ax = std::fabs(x);
    const uint64_t steep = 0 - uint64_t{ax < y};
    const uint64_t behind = 0 - uint64_t{x < 0.0};
    const uint64_t axBits = bitsOf(ax), yBits = bitsOf(y);
    const double lo = fromBits((axBits & steep) | (yBits & ~steep));
    const double hi = fromBits((yBits & steep) | (axBits & ~steep));
    const double a = atanRatio(lo, hi);
    const double b = fromBits(bitsOf(kHalfPi) & steep) + fromBits(bitsOf(a) ^ (kSignBit & steep));
    return fromBits(bitsOf(kPi) & behind) + fromBits(bitsOf(b) ^ (kSignBit & behind));
}

void quickAngles(const double* y, const double* x, uint32_t count, double* out) {
    // A loop of its own, with nothing else between the angles: their
    // chains of products and divisions overlap one another.
    for (uint32_t i = 0; i < count; ++i) out[i] = quickAngle(y[i], x[i]);
}

}  // namespace vorla
