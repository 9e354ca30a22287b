/*
 * Two gates a list reader passes in order: openList bounds the count by the table capacity, then
 * listEntriesPresent confirms the bytes, which lets the entry loops ignore each read's result.
 */
#include "geometry/list_chunk.h"

#include "geometry/object_registry.h"
#include "reader/walker.h"

namespace vorla {

[[nodiscard]] bool openList(ConversionState& st, const ListKind& kind, uint16_t& count) {
    uint16_t read = 0;
    if (!st.streams.input.readU16(read)) {
        reportUnexpectedEnd(st);
        return false;
    }
    // Stored before the capacity check, so a list refused as too long still leaves its count with
    // the caller.
    count = read;
    const bool wide = st.profile.unsignedCounts();
    report(st, LineKind::trace, wide ? kind.wideTrace : kind.trace, read);
    if (read <= st.tables.capacity) return true;
    report(st, LineKind::error, "Object \"%s\" has too many %s\n", currentObjectName(st), kind.entries);
    fail(st, wide ? "%s:%u (MAX:%u)\n" : "%s:%d (MAX:%u)\n", kind.counted, read, st.tables.capacity);
    if (kind.hinted && st.profile.hintsWideTables()) {
        report(st, LineKind::error, "\nHint: -g converts objects of up to 65535 vertices and faces\n");
    }
    return false;
}

[[nodiscard]] bool listEntriesPresent(ConversionState& st, uint16_t count, uint32_t entryBytes) {
    // The product is taken in 64 bits so it cannot wrap; 3 entries of 8 bytes need 24, and a zero
    // count needs none.
    if (st.streams.input.remaining() >= static_cast<uint64_t>(entryBytes) * count) return true;
    reportUnexpectedEnd(st);
    return false;
}

}  // namespace vorla
