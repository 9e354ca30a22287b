// The opening that the vertex, face and mapping coordinate lists share: a
// 16-bit count, a line of trace, the count checked against the table's
// capacity, and the entries checked to be in the input before any is read.
#pragma once

#include <cstdint>

#include "state/state.h"

namespace vorla {

struct ListKind {
    const char* trace;      // a format taking the count as "%d" (or ignoring it)
    const char* wideTrace;  // the same taking it as "%u", for the tables of -g
    const char* entries;    // as in "Object \"NAME\" has too many <entries>"
    const char* counted;    // as in "<counted>:<count> (MAX:<capacity>)"
    bool hinted;            // a list too long is followed by the hint that -g takes it
};

// Reads the list's count into `count` (left as it was when the input ends),
// prints the trace and checks the count against the tables' capacity. False,
// failed with its message (fail()), when the input ends or the
// list is too long.
[[nodiscard]] bool openList(ConversionState& st, const ListKind& kind, uint16_t& count);

// True when `count` entries of `entryBytes` each remain in the input; false,
// with the unexpected end reported, otherwise.
[[nodiscard]] bool listEntriesPresent(ConversionState& st, uint16_t count, uint32_t entryBytes);

}  // namespace vorla
