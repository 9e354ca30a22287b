// Comparing long generated texts: on a mismatch only the place of the first
// difference and a few characters around it are shown.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace testutil {

inline ::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    std::size_t line = 1 + static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + i, '\n'));
    const std::size_t from = i > 40 ? i - 40 : 0;
    return ::testing::AssertionFailure() << "texts differ at byte " << i << " (line " << line << ", sizes "
                                         << actual.size() << " and " << expected.size() << ")\n  actual:   ..."
                                         << ::testing::PrintToString(actual.substr(from, 80)) << "\n  expected: ..."
                                         << ::testing::PrintToString(expected.substr(from, 80));
}

}  // namespace testutil
