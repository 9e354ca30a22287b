// Walking the registered names: nameList holds objectCount names, each
// NUL-terminated, packed in registration order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/names.h"
#include "state/state.h"

namespace vorla {

// Calls visit(name, k) for each registered object k in order. The walk ends
// early where a name has no terminator within the list.
template <typename Visit>
void forEachRegisteredName(const ConversionState& st, Visit&& visit) {
    const char* list = st.tables.nameList;
    if (list == nullptr) return;
    std::size_t cursor = 0;
    for (int k = 0; k < st.registry.objectCount && k < kMaxObjects; ++k) {
        std::size_t end = cursor;
        while (end < static_cast<std::size_t>(kNameListBytes) && list[end] != '\0') ++end;
        if (end >= static_cast<std::size_t>(kNameListBytes)) return;
        visit(list + cursor, k);
        cursor = end + 1;
    }
}

// The same for the waypoints ('#' names) alone.
template <typename Visit>
void forEachWaypointName(const ConversionState& st, Visit&& visit) {
    forEachRegisteredName(st, [&visit](const char* name, int k) {
        if (isWaypointName(name)) visit(name, k);
    });
}

}  // namespace vorla
