// Batched display lists for the microcodes that load runs of vertices: the
// faces are put in a vertex-cache friendly order, grouped into batches that
// fit the buffer, and each batch loads only the vertices it lacks, as one run
// of consecutive array entries into consecutive slots. The vertex array is
// written in the order the loads read it, a vertex appearing again when it
// has to be loaded again.
#pragma once

#include <cstdint>

#include "gfx/commands.h"

namespace vorla {

// What the microcode's vertex buffer allows (each microcode's in
// gfx/microcode.h).
struct BufferRules {
    uint8_t bufferSize;  // slots; a load's first slot + count stays within it
    bool twoTriangles;   // gsSP2Triangles draws two faces in one command
};

[[nodiscard]] constexpr bool bufferSupported(const BufferRules& rules) { return bufferSizeSupported(rules.bufferSize); }

// Plans the list of one object: `corners` holds three vertex indices per
// face (a, b, c). Every face is drawn once, as a, b, c, or c, b, a when
// `mirrored`; a face with a corner at or past `vertexCount` is left out. The
// list ends with an end command; an object without faces gets the end alone
// and no entries. `out`'s vectors are cleared and reused. A buffer that is
// not bufferSupported is refused: false, and `out` left empty.
[[nodiscard]] bool planBatchedList(const uint32_t* corners, uint32_t faceCount, uint32_t vertexCount, const BufferRules& rules,
                     bool mirrored, ObjectList& out);

}  // namespace vorla
