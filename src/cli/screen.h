// A model of the PC colour text screen: 80 x 25 cells of a character byte and
// an attribute byte (low four bits foreground, high four bits background),
// numbered row by row without a gap at row ends.
#pragma once

#include <cstdint>
#include <string>

namespace vorla {

struct TextScreen {
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr int kCells = kColumns * kRows;
    static constexpr uint8_t kDefaultAttribute = 0x07;

    uint8_t character[kCells];
    uint8_t attribute[kCells];

    TextScreen() { clear(); }
    void clear();
    // Writes text from cell `first` on, one byte a cell, stopping at the
    // screen's end; a line feed moves to the start of the next row.
    void print(int first, const char* text);
};

// Recolours every occurrence of `text` among the cells: alternately magenta
// (5) and light magenta (13) foreground, background bits kept. An occurrence
// cut off by the screen's end does not count.
void highlightOnScreen(TextScreen& screen, const char* text);

// The cells first .. first + count - 1 as terminal text, each change of
// foreground colour as an ANSI colour code, closed by a reset.
std::string renderAnsi(const TextScreen& screen, int first, int count);

}  // namespace vorla
