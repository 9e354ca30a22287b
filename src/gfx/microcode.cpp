/*
 * Matches and lists the -g words from the table's rows. Both loops skip the `none` row, whose
 * empty word would otherwise match an empty argument; `out` is written only on a match.
 */
#include "gfx/microcode.h"

#include "common/names.h"

namespace vorla {

[[nodiscard]] bool microcodeNamed(const char* word, Microcode& out) {
    for (const MicrocodeRow& row : kMicrocodes) {
        if (row.microcode != Microcode::none && sameLettersAnyCase(word, row.word)) {
            out = row.microcode;
            return true;
        }
    }
    return false;
}

std::string microcodeWords() {
    std::string words;
    for (const MicrocodeRow& row : kMicrocodes) {
        if (row.microcode == Microcode::none) continue;
        if (!words.empty()) words += '|';
        words += row.word;
    }
    return words;
}

}  // namespace vorla
