#include "geometry/list_chunk.h"

#include "reader/walker.h"

namespace vorla {

bool openList(ConversionState& st, const ListKind& kind, uint16_t& count) {
    uint16_t read = 0;
    if (!st.streams.input.readU16(read)) {
        reportUnexpectedEnd(st);
        return false;
    }
    count = read;
    st.streams.console->printf(kind.trace, read);
    if (read <= kind.capacity) return true;
    st.streams.console->printf("Object \"%s\" has too many %s\n", st.object.objectName, kind.entries);
    st.streams.console->printf("%s:%d (MAX:%d)\n", kind.counted, read, kind.capacity);
    st.walk.errorFlag = 1;
    return false;
}

bool listEntriesPresent(ConversionState& st, uint16_t count, uint32_t entryBytes) {
    if (st.streams.input.remaining() >= static_cast<uint64_t>(entryBytes) * count) return true;
    reportUnexpectedEnd(st);
    return false;
}

}  // namespace vorla
