// Vertex normals within smoothing groups, for the batched lists (-g).
//
// 3D Studio keeps one 32-bit smoothing mask per face (chunk 0x4150 inside
// the face list). Two faces share a vertex normal only where their masks
// share a bit; a face whose mask is 0 is flat. A corner's normal is the sum
// of the unit normals of the faces around its position that share a bit
// with its own face, each weighted by that face's angle at the vertex (Thürmer
// and Wüthrich, "Computing vertex normals from polygonal facets", 1998: the
// result does not change when a face is cut into more triangles).
// Pure functions over arrays the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/mesh_types.h"

namespace vorla {

// Working space of smoothCornerNormals, kept by the caller from object to
// object so that a warm run allocates nothing per object. Its size follows
// the vertices, not the corners: a few dozen bytes a vertex.
struct SmoothingWork {
    // Each vertex's position: the first vertex with its coordinates, found
    // through a hash of the coordinates (slots of vertex indices).
    std::vector<uint32_t> position;
    std::vector<uint32_t> slot;
    // A smoothing group at one position: the group of the first mask met
    // at position p is entry p, further masks are appended and chained.
    std::vector<uint32_t> groupMask;  // 0: no face has reached the position
    std::vector<uint32_t> groupNext;  // the position's next group, or none
    std::vector<double> groupSum;     // 3 each: the weighted normals of its faces
    std::vector<Normal> groupNormal;  // its normal once summed (x -128: nothing)
    // The corners met at each position, which bound how far the sums of
    // quickAngle's angles can lie from those of std::atan2's; the
    // positions summed again with std::atan2's angles (one bit each) and
    // how many there were in the last object.
    std::vector<uint32_t> positionCorners;
    std::vector<uint64_t> redo;
    uint32_t exactPositions = 0;
};

// The normal of every corner of faces[0 .. faceCount-1], three a face in
// corner order (a, b, c), into `out`:
// - the normalised angle-weighted sum described above, over the faces at
//   every vertex of the corner's position (the same three coordinates,
//   compared as numbers: an exporter splits a vertex where its mapping
//   coordinates differ, and such a seam is no edge of the shape); `masks`
//   holds one
//   mask per face, or is null when the object has none, which makes every
//   face one group;
// - a face with mask 0 gets its own normal at each corner;
// - degenerate faces (no area against their longest side) add nothing; a
//   corner whose sum is nothing gets its face's normal, or (0, 0, 127) when
//   the face is degenerate;
// - a face with a corner at or past `vertexCount` adds nothing and gets
//   (0, 0, 127);
// - `mirrored` (a mesh drawn c, b, a) negates every face normal.
// The components are the unit vector times 127 rounded to the nearest
// integer (halves away from zero), so each lies in -127..127.
void smoothCornerNormals(const Vec3f* vertices, uint32_t vertexCount, const Face* faces, uint32_t faceCount,
                         const uint32_t* masks, bool mirrored, SmoothingWork& work, std::vector<Normal>& out);

// How far each component of the sums of angle-weighted normals of
// `corners` corners at one position, made with quickAngle's angles
// (gfx/corner_angle.h), can lie from the same sums made with std::atan2's.
[[nodiscard]] double quickSumBound(uint32_t corners);

// True when every sum within `bound` of `sum` in each component has the
// normal that `sum` has (normalised, each component times 127 rounded as
// roundedNormal does), which is then stored into `out`; false where one
// might round otherwise, or be taken for nothing, or the sum is not finite.
[[nodiscard]] bool settledNormal(const double sum[3], double bound, Normal& out);

// A unit-length vector as a normal's three bytes: each component times 127,
// rounded to nearest (halves away from zero) and kept within -127..127.
Normal roundedNormal(double x, double y, double z);

// What the smoothing chunk of a face list holds: one little-endian 32-bit
// mask per face, in face order.
enum class SmoothingChunk : uint8_t {
    complete,  // faceCount masks
    tooShort,  // fewer bytes than faceCount masks
    tooLong,   // more bytes than faceCount masks
};

// Whether a chunk payload of `bytes` bytes holds the masks of `faceCount`
// faces: exactly four bytes a face.
[[nodiscard]] SmoothingChunk smoothingChunkFit(uint64_t bytes, uint32_t faceCount);

}  // namespace vorla
