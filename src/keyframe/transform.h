// Vectors, unit quaternions and 4x4 affine matrices in double precision for
// the keyframer's poses. Matrices act on column vectors (p' = M p, the
// translation in the last column); the console's row-vector layout is made
// from them only when they are encoded (keyframe/fixed_matrix.h).
#pragma once

#include <array>

namespace vorla {

struct Vec3d {
    double x = 0.0, y = 0.0, z = 0.0;
};

// w + xi + yj + zk.
struct Quat {
    double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
};

Quat operator*(const Quat& a, const Quat& b);
Quat conjugate(const Quat& q);
double dot(const Quat& a, const Quat& b);

// A key's rotation as the format stores it: a turn by -angle about the axis
// in the right-handed sense, as q = (cos(-angle/2), sin(-angle/2) axis/|axis|).
// An axis of length 0 (or not a number) is no turn.
Quat keyRotation(double angle, double ax, double ay, double az);

// The logarithm of a unit quaternion, (0, theta n) for q = (cos theta, sin theta n)
// with theta in [0, pi]; exp is its inverse.
Quat quatLog(const Quat& q);
Quat quatExp(const Quat& v);

// The arc from a to b on the unit sphere as the two stand (no hemisphere is
// chosen: an arc of more than a quarter turn of the sphere is a turn of more
// than 180 degrees, as a key keyed it).
Quat slerp(const Quat& a, const Quat& b, double u);

struct Mat4 {
    // m[row][column]
    std::array<std::array<double, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec3d transformPoint(const Mat4& m, const Vec3d& p);
Mat4 translation(const Vec3d& t);
Mat4 scaling(const Vec3d& s);
Mat4 rotation(const Quat& q);  // q need not be of unit length: it is normalised

// The matrix whose columns are a mesh's local axes and origin (chunk
// 0x4160: X axis, Y axis, Z axis, origin, each 3 floats), which takes a
// local point (x, y, z) to origin + xX + yY + zZ.
Mat4 localAxesMatrix(const float axes[12]);

// The inverse of an affine matrix; false when its 3x3 part is singular (its
// determinant below 1e-9 of the product of its column lengths) or anything
// in it is not a finite number.
[[nodiscard]] bool invertAffine(const Mat4& m, Mat4& inverse);

}  // namespace vorla
