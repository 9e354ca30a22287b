/*
 * Does the rotation and matrix arithmetic a pose is built from. keyRotation() turns a key's angle
 * and axis into a quaternion, slerp() or the pair quatLog() and quatExp() work between such
 * rotations, and rotation(), translation() and scaling() give matrices to be multiplied together.
 * The functions share no state. A rotation without a usable axis or length becomes the identity,
 * while invertAffine() reports failure to its caller.
 */
#include "keyframe/transform.h"

#include <cmath>

namespace vorla {

Quat operator*(const Quat& a, const Quat& b) {
    return Quat{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quat conjugate(const Quat& q) { return Quat{q.w, -q.x, -q.y, -q.z}; }

double dot(const Quat& a, const Quat& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

Quat keyRotation(double angle, double ax, double ay, double az) {
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(angle)) return Quat{};
    const double half = -0.5 * angle;
    // Dividing by the axis length here normalises the axis: angle pi/2 about (0, 0, 2) gives half
    // = -pi/4 and s = -0.3536, so the result is (0.7071, 0, 0, -0.7071).
    const double s = std::sin(half) / length;
    return Quat{std::cos(half), ax * s, ay * s, az * s};
}

Quat quatLog(const Quat& q) {
    const double v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(v > 0.0)) return Quat{0.0, 0.0, 0.0, 0.0};
    // atan2 covers all of [0, pi], negative w included, and needs no clamping, as acos would when
    // rounding takes w past 1.
    const double theta = std::atan2(v, q.w);
    const double k = theta / v;
    return Quat{0.0, q.x * k, q.y * k, q.z * k};
}

Quat quatExp(const Quat& v) {
    const double theta = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // At zero length sin(theta) / theta would be 0 / 0.
    if (!(theta > 0.0)) return Quat{};
    const double k = std::sin(theta) / theta;
    return Quat{std::cos(theta), v.x * k, v.y * k, v.z * k};
}

Quat slerp(const Quat& a, const Quat& b, double u) {
    double c = dot(a, b);
    // Rounding can take the dot product of unit quaternions just past 1 or -1, where acos gives
    // NaN.
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    const double omega = std::acos(c);
    const double s = std::sin(omega);
    double pa, pb;
    Quat target = b;
    if (s > 1e-9) {
        pa = std::sin((1.0 - u) * omega) / s;
        pb = std::sin(u * omega) / s;
    } else if (c > 0.0) {
        pa = 1.0 - u;  // the same point
        pb = u;
    } else {
        // Opposite points, a full turn apart: the arc runs through the point
        // a quarter of the sphere from a in the plane of its w and x.
        target = Quat{-a.x, a.w, -a.z, a.y};  // perpendicular to a
        // u = 0 gives a, u = 1 gives -a, and halfway stands target itself: from (1, 0, 0, 0) to
        // (-1, 0, 0, 0) the midpoint is (0, 1, 0, 0).
        const double angle = u * 3.141592653589793;
        pa = std::cos(angle);
        pb = std::sin(angle);
    }
    return Quat{pa * a.w + pb * target.w, pa * a.x + pb * target.x, pa * a.y + pb * target.y,
                pa * a.z + pb * target.z};
}

// On column vectors the product applies b first, then a: translation(t) * scaling(s) scales a
// point and then moves it.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    }
    return r;
}

// Takes the point's fourth coordinate as 1 and does not read the bottom row, so it suits affine
// matrices only.
Vec3d transformPoint(const Mat4& m, const Vec3d& p) {
    return Vec3d{m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
                 m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
                 m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

namespace {

// The identity with v's components in the last column (a translation) or
// on the diagonal (a scaling).
Mat4 identityWith(const Vec3d& v, bool onDiagonal) {
    Mat4 r;
    const double c[3] = {v.x, v.y, v.z};
    for (int row = 0; row < 3; ++row) r.m[row][onDiagonal ? row : 3] = c[row];
    return r;
}

}  // namespace

Mat4 translation(const Vec3d& t) { return identityWith(t, false); }

Mat4 scaling(const Vec3d& s) { return identityWith(s, true); }

Mat4 rotation(const Quat& q0) {
    const double n = std::sqrt(dot(q0, q0));
    Mat4 r;
    if (!(n > 0.0) || !std::isfinite(n)) return r;
    const double w = q0.w / n, x = q0.x / n, y = q0.y / n, z = q0.z / n;
    r.m[0][0] = 1.0 - 2.0 * (y * y + z * z);
    r.m[0][1] = 2.0 * (x * y - w * z);
    r.m[0][2] = 2.0 * (x * z + w * y);
    r.m[1][0] = 2.0 * (x * y + w * z);
    r.m[1][1] = 1.0 - 2.0 * (x * x + z * z);
    r.m[1][2] = 2.0 * (y * z - w * x);
    r.m[2][0] = 2.0 * (x * z - w * y);
    r.m[2][1] = 2.0 * (y * z + w * x);
    r.m[2][2] = 1.0 - 2.0 * (x * x + y * y);
    return r;
}

Mat4 localAxesMatrix(const float axes[12]) {
    Mat4 r;
    for (int column = 0; column < 4; ++column) {
        // The floats lie column after column: axes[7] is row 1 of column 2, the Y component of the
        // Z axis.
        for (int row = 0; row < 3; ++row) r.m[row][column] = axes[column * 3 + row];
    }
    return r;
}

bool invertAffine(const Mat4& m, Mat4& inverse) {
    const auto& a = m.m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!std::isfinite(a[i][j])) return false;
        }
    }
    const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // The determinant is judged against the column lengths so that small scales still pass: a
    // uniform scale of 1e-4 has a determinant of 1e-12, but lengths is 1e-12 as well.
    double lengths = 1.0;
    for (int j = 0; j < 3; ++j) {
        lengths *= std::sqrt(a[0][j] * a[0][j] + a[1][j] * a[1][j] + a[2][j] * a[2][j]);
    }
    if (!(std::fabs(det) > 1e-9 * lengths) || !std::isfinite(det)) return false;
    Mat4 r;
    auto& b = r.m;
    b[0][0] = c00 / det;
    b[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    b[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    b[1][0] = c01 / det;
    b[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    b[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    b[2][0] = c02 / det;
    b[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    b[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    for (int i = 0; i < 3; ++i) {
        // Needs the finished 3x3 inverse, as it applies that to the negated translation: scale 2
        // with translation 3 inverts to scale 0.5 with translation -1.5.
        b[i][3] = -(b[i][0] * a[0][3] + b[i][1] * a[1][3] + b[i][2] * a[2][3]);
    }
    // Assigned only after the last read of m, so both arguments may be the same matrix; on failure
    // inverse is left as it was.
    inverse = r;
    return true;
}

}  // namespace vorla
