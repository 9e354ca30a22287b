// The chunk walk. A handler is called by the walker with the input right
// after the chunk's 6-byte header and chunkLength holding the header's length
// field; it takes no other argument. The table of handlers is handed in by
// the caller, so that this folder needs none of the folders whose handlers it
// calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "state/state.h"

namespace vorla {

using ChunkHandler = void (*)(ConversionState&);

struct DispatchEntry {
    uint16_t id;
    ChunkHandler handler;  // nullptr: a container, entered by reading on
};

// Reads chunk after chunk: a chunk of the table goes to its handler (or is
// entered), any other one is skipped. Ends at the keyframer chunk 0xB000, at
// the first error, or at a clean end of input, where the scene list is
// written. Wherever it ends, a scene file that changed since it was opened
// (its stamp in st.streams) is reported as an error.
void walkChunks(ConversionState& st, const DispatchEntry* table, std::size_t entries);

// True when the walk in progress would skip a chunk of this id unread (no
// entry in its table); false outside of a walk.
[[nodiscard]] bool walkSkips(const ConversionState& st, uint16_t id);

// Skips the chunk whose header was just read, as the walk skips a chunk not in
// its table (a length below 6 is reported).
void skipChunkBody(ConversionState& st);

// Failures shared by the handlers, each through fail().
void reportUnexpectedEnd(ConversionState& st);
void reportBadChunkLength(ConversionState& st);

}  // namespace vorla
