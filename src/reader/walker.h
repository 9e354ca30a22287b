// The chunk walk. A handler is called by the walker with the input right
// after the chunk's 6-byte header and chunkLength holding the header's length
// field; it takes no other argument. The handlers read and decide what was
// read; what becomes of it (what is written, and when) is the stage hooks'
// business. The table of handlers and the hooks are handed in by the caller,
// so that this folder needs none of the folders whose handlers and stages
// it calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/written_texture.h"
#include "state/state.h"

namespace vorla {

using ChunkHandler = void (*)(ConversionState&);

struct DispatchEntry {
    uint16_t id;
    ChunkHandler handler;  // nullptr: a container, entered by reading on
};

// A material's texture as its mapping file name chunk leaves it.
struct MaterialTexture {
    uint16_t material;     // the material record
    const char* name;      // the record's name
    // Its texels; null when its picture could not be decoded (the run
    // stops at this error).
    const WrittenTexture* texture;
    // With -g, the earlier record whose texel array holds this very
    // picture (texture/shared_picture.h), which this one loads; -1 when it
    // has an array of its own.
    int16_t arrayOf = -1;
};

// What the walk hands on, each a stage of the run; a null hook hands
// nothing on.
struct StageHooks {
    // A mesh object's face list is read, and the chunks it holds with -g: its
    // faces and vertices are in the tables, `object` is its registration.
    // Not called for a waypoint object.
    void (*objectRead)(ConversionState& st, RegisteredObject& object) = nullptr;
    // A texture map's picture is decoded (or failed to be), before its
    // material record is completed.
    void (*textureDecoded)(ConversionState& st, const MaterialTexture& texture) = nullptr;
    // The scene is read: at the keyframer chunk 0xB000, or at a clean end
    // of input that ends no earlier than the main chunk says.
    void (*sceneEnded)(ConversionState& st) = nullptr;
};

// Reads chunk after chunk: a chunk of the table goes to its handler (or is
// entered), any other one is skipped. Ends at the keyframer chunk 0xB000 or
// at a clean end of input, each handing the scene to hooks.sceneEnded, or
// at the first error. Wherever it ends, a scene file that changed since it
// was opened (its stamp in st.streams) is reported as an error.
void walkChunks(ConversionState& st, const DispatchEntry* table, std::size_t entries, const StageHooks& hooks);

// Hand their values to the walk's hooks (those of the walk in progress, or
// the ones set in st.walk.hooks for a handler called alone).
void handObjectRead(ConversionState& st, RegisteredObject& object);
void handTextureDecoded(ConversionState& st, const MaterialTexture& texture);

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
