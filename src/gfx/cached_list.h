// The default display list of an object: the microcode's 16-entry vertex
// buffer is simulated so that a vertex is loaded only when it is not
// resident. Each load brings one vertex into the next slot, round robin,
// passing over the slots that the face's earlier corners hold; the buffer
// starts empty for every object.
#pragma once

#include <cstdint>

#include "common/mesh_types.h"
#include "gfx/commands.h"

namespace vorla {

// Replaces out's commands by the list for faces[0 .. faceCount-1]: per face
// the loads of its corners that are not resident (each vertexLoad with count
// 1 and first = the vertex index), then one triangle1 with the corner slots
// in order a, b, c, or c, b, a when `mirrored`; finally end. A resident
// vertex is found by searching the slots from 0. entryVertex is cleared: the
// array is written in the vertices' own order.
void planCachedList(const Face* faces, uint16_t faceCount, bool mirrored, ObjectList& out);

}  // namespace vorla
