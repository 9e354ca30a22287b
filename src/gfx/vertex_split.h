// Vertices split where their corners need different normals: one array
// entry per distinct (vertex, normal), so that a hard edge keeps a normal
// on each side. A 3ds vertex carries one position and one mapping
// coordinate, so a distinct normal is what makes a distinct entry.
#pragma once

#include <cstdint>
#include <vector>

#include "common/mesh_types.h"
#include "gfx/vertex_entry.h"

namespace vorla {

// The split of one object. Split vertex k is vertex source[k] with normal
// normals[k]; the first normal a vertex meets keeps the vertex's own index
// (an object without hard edges is not renumbered), every further one gets
// an index from vertexCount on, in the order the faces meet them.
struct SplitVertices {
    std::vector<uint32_t> corners;  // three a face: the split vertex of each corner
    std::vector<uint32_t> source;
    std::vector<Normal> normals;
    std::vector<uint32_t> next;     // working space: the vertex's next split vertex
};

// A corner of a face that is left out (a corner at or past the vertex list).
constexpr uint32_t kNoSplitVertex = UINT32_MAX;

// Splits the corners of faces[0 .. faceCount-1], whose normals
// cornerNormals holds three a face (a, b, c). A face with a corner at or
// past `vertexCount` gets kNoSplitVertex at all three corners and splits
// nothing. Indices below vertexCount that no face uses stay in the table
// (source k = k) and are never loaded.
void splitVertices(const Face* faces, uint32_t faceCount, uint32_t vertexCount, const Normal* cornerNormals,
                   SplitVertices& out);

// How many split vertices the faces use.
uint32_t usedSplitVertices(const SplitVertices& split);

// The entries of split vertices order[0 .. count-1]: each its vertex's
// position and mapping coordinate (`uvs` null for an object without them)
// with its own normal. Every index in `order` must be a split vertex.
void splitVertexEntries(const Vec3f* positions, const MapCoord* uvs, const SplitVertices& split,
                        const uint32_t* order, uint32_t count, std::vector<VertexEntry>& out);

}  // namespace vorla
