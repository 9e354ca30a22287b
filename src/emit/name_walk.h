// Walking the registered names: objectNameList holds objectCount names, each
// NUL-terminated, packed in registration order.
#pragma once

#include <cstdint>

#include "state/state.h"

namespace vorla {

class RegisteredNames {
public:
    explicit RegisteredNames(const ConversionState& st) : st_(st) {}

    // The next registered name and its ordinal; false after the last one, or
    // where a name has no terminator within the list.
    bool next(const char*& name, int& ordinal) {
        if (ordinal_ >= st_.registry.objectCount || ordinal_ >= kMaxObjects || st_.tables.objectNameList == nullptr) return false;
        const char* list = st_.tables.objectNameList;
        std::size_t end = cursor_;
        while (end < static_cast<std::size_t>(kNameListBytes) && list[end] != '\0') ++end;
        if (end >= static_cast<std::size_t>(kNameListBytes)) return false;
        name = list + cursor_;
        ordinal = ordinal_++;
        cursor_ = end + 1;
        return true;
    }

private:
    const ConversionState& st_;
    std::size_t cursor_ = 0;
    int ordinal_ = 0;
};

}  // namespace vorla
