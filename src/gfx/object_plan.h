// The batched list of one object from its face table, and what a list costs:
// the figures the console's GFX line adds up over the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "common/mesh_types.h"
#include "gfx/batch.h"
#include "gfx/commands.h"

namespace vorla {

// Plans the batched list of faces[0 .. faceCount-1] over a vertex list of
// `vertexCount` entries; `corners` is working space (three a face), kept by
// the caller so that a warm run allocates nothing per object. False, as
// planBatchedList, for a buffer it does not support.
[[nodiscard]] bool planFaceTable(const Face* faces, uint32_t faceCount, uint32_t vertexCount, const BufferRules& rules,
                   bool mirrored, std::vector<uint32_t>& corners, ObjectList& out);

// The faces among faces[0 .. faceCount-1] with a corner at or past
// `vertexCount`: a batched plan leaves them out.
uint32_t facesPastVertices(const Face* faces, uint32_t faceCount, uint32_t vertexCount);

// Replaces `kept` by the faces among faces[0 .. faceCount-1] whose corners
// all lie below `vertexCount`, in their order: those the object's array
// can draw. Returns the number of faces left out.
uint32_t keepFacesWithinVertices(const Face* faces, uint32_t faceCount, uint32_t vertexCount, std::vector<Face>& kept);

struct ListCost {
    uint32_t loads = 0;             // vertexLoad commands
    uint32_t vertices = 0;          // entries they move
    uint32_t triangleCommands = 0;  // triangle1 and triangle2 commands
};

// Adds the commands of `list` to `cost`.
void addListCost(const ObjectList& list, ListCost& cost);

}  // namespace vorla
