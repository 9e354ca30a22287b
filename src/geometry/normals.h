// Corner normals of a triangle mesh: every corner gets its face's vector at
// that corner (the edge towards the next corner crossed with the edge after
// it), scaled to length 128 and stored as signed bytes at the corner's
// vertex. A vertex shared by several faces keeps the normal the last of its
// corners leaves there. Pure functions over arrays the caller owns.
#pragma once

#include <cstdint>

#include "common/mesh_types.h"

namespace vorla {

// float(p + q) with the sum taken in long double, for p and q that double
// holds exactly (the products of two floats): in double where that is
// provably the same float, in long double otherwise.
float singleOfExtendedSum(double p, double q);

// The normal of a corner vector as it is written: the vector scaled to
// length 128, each component truncated and clamped to [-128, 127];
// (127, 127, 127) for a zero vector.
Normal scaledNormal(const Vec3f& n);

// The reference form, kept for the tests and the benchmark that check
// storeObjectNormals against it; the conversion does not call it. Computes
// the three corner normals of `face` from `vertices` and stores each into
// `normals` at its corner's vertex index. A mirrored mesh (drawn c, b, a)
// gets the opposite vectors. Both arrays must hold every corner index.
void storeFaceNormals(const Vec3f* vertices, const Face& face, bool mirrored, Normal* normals);

// Leaves `normals` as storeFaceNormals called for faces[0] to
// faces[count - 1] in turn would, computing only the corner normals that
// stay. `vertices` and `normals` hold `capacity` entries; a face with a
// corner at or above it is passed over.
void storeObjectNormals(const Vec3f* vertices, const Face* faces, uint32_t count, uint32_t capacity, bool mirrored,
                        Normal* normals);

}  // namespace vorla
