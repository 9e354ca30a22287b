#include "reader/walker.h"

#include "common/input.h"
#include "reader/chunk_ids.h"

namespace vorla {

namespace {

const DispatchEntry* findEntry(const DispatchEntry* table, std::size_t entries, uint16_t id) {
    for (std::size_t i = 0; i < entries; ++i) {
        const DispatchEntry& entry = table[i];
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The scene file changed under the walk (see SceneStamp). A scene in memory
// never changes.
[[nodiscard]] bool sceneChanged(const ConversionState& st) {
    if (!st.streams.sceneStamp.taken()) return false;
    return st.streams.input.cutShort() || st.streams.sceneStamp.check() != SceneChange::same;
}

// Fails the walk when the scene changed under it.
[[nodiscard]] bool reportSceneChange(ConversionState& st) {
    if (!sceneChanged(st)) return false;
    fail(st, "\nError: the scene changed while it was read\n");
    return true;
}

void reportError(ConversionState& st) { report(st, LineKind::error, "\n\n***Encountered an ERROR***\n"); }

// The one way into the end of the scene: the hook, then the check that the
// file did not change meanwhile.
void endScene(ConversionState& st) {
    if (st.walk.hooks != nullptr && st.walk.hooks->sceneEnded != nullptr) st.walk.hooks->sceneEnded(st);
    if (reportSceneChange(st)) reportError(st);
}

}  // namespace

void skipChunkBody(ConversionState& st) {
    // Also catches a length field of 0x80000000 or more, which is negative once stored as int32_t.
    if (st.walk.chunkLength < 6) {
        reportBadChunkLength(st);
        return;
    }
    // The length counts its own header: 6 skips nothing, 20 skips 14 bytes.
    const int32_t delta = st.walk.chunkLength - 6;
    if (!st.streams.input.skip(delta)) reportUnexpectedEnd(st);
}

void reportUnexpectedEnd(ConversionState& st) {
    fail(st, "\nError: unexpected end of file\n");
}

void reportBadChunkLength(ConversionState& st) {
    fail(st, "\nError: bad chunk length %ld\n", static_cast<long>(st.walk.chunkLength));
}

[[nodiscard]] bool walkSkips(const ConversionState& st, uint16_t id) {
    return st.walk.table != nullptr && findEntry(st.walk.table, st.walk.tableEntries, id) == nullptr;
}

void handObjectRead(ConversionState& st, RegisteredObject& object) {
    if (st.walk.hooks != nullptr && st.walk.hooks->objectRead != nullptr) st.walk.hooks->objectRead(st, object);
}

void handTextureDecoded(ConversionState& st, const MaterialTexture& texture) {
    if (st.walk.hooks != nullptr && st.walk.hooks->textureDecoded != nullptr) st.walk.hooks->textureDecoded(st, texture);
}

void walkChunks(ConversionState& st, const DispatchEntry* table, std::size_t entries, const StageHooks& hooks) {
    st.walk.table = table;
    st.walk.tableEntries = entries;
    st.walk.hooks = &hooks;
    for (;;) {
        uint8_t header[6];
        const std::size_t got = st.streams.input.read(header, sizeof header);
        if (got == 0 && !st.walk.failed) {
            // A clean end without a keyframer chunk: the scene is complete,
            // unless the file was cut meanwhile or ends before the bytes its
            // main chunk holds (a download or copy cut short).
            const uint64_t end = st.streams.input.tell();
            if (!sceneChanged(st) && end < st.walk.mainChunkEnd) {
                fail(st, "\nError: the scene ends at %u of the %u bytes its main chunk holds\n",
                     static_cast<unsigned>(end), static_cast<unsigned>(st.walk.mainChunkEnd));
                reportError(st);
                return;
            }
            endScene(st);
            return;
        }
        if (got < sizeof header) {
            reportUnexpectedEnd(st);
        } else {
            const uint16_t id = loadU16(header);
            st.walk.chunkLength = static_cast<int32_t>(loadU32(header + 2));
            const DispatchEntry* entry = findEntry(table, entries, id);
            if (entry == nullptr) {
                skipChunkBody(st);
            } else if (entry->handler != nullptr) {
                entry->handler(st);
            }
            // The keyframer ends the scene; one that failed (-k reads it)
            // is reported as every failure is, below.
            if (id == chunk_id::kKeyframer && !st.walk.failed) {
                endScene(st);
                return;
            }
        }
        if (st.walk.failed) {
            (void)reportSceneChange(st);  // the walk has failed already; a change is said as well
            reportError(st);
            return;
        }
    }
}

}  // namespace vorla
