/*
 * Fills a grid of character and attribute cells, recolours matching text in it and turns a range
 * of cells into terminal text. Printing changes characters but not attributes, so highlighting has
 * to come after the printing it searches and before rendering.
 */
#include "cli/screen.h"

namespace vorla {

void TextScreen::clear() {
    for (int c = 0; c < kCells; ++c) {
        character[c] = ' ';
        attribute[c] = kDefaultAttribute;
    }
}

void TextScreen::print(int first, const char* text) {
    int cell = first;
    for (const char* p = text; *p != '\0' && cell >= 0 && cell < kCells; ++p) {
        if (*p == '\n') {
            // Integer division finds the current row: from cell 85 a line feed goes to (85 / 80 +
            // 1) * 80 = 160. Skipped cells keep their old contents.
            cell = (cell / kColumns + 1) * kColumns;
            continue;
        }
        character[cell++] = static_cast<uint8_t>(*p);
    }
}

void highlightOnScreen(TextScreen& screen, const char* text) {
    for (int s = 0; s < TextScreen::kCells; ++s) {
        bool matched = true;
        for (int j = 0; j < 1024; ++j) {
            if (text[j] == '\0') break;
            // The bounds test must come first: it stops the read past the last cell and keeps the
            // recolouring below in range.
            if (s + j >= TextScreen::kCells || screen.character[s + j] != static_cast<uint8_t>(text[j])) {
                matched = false;
                break;
            }
        }
        if (!matched) continue;
        for (int k = 0; k < 1024 && text[k] != '\0'; ++k) {
            uint8_t& a = screen.attribute[s + k];
            a = static_cast<uint8_t>((a & 0xF0) | (k % 2 == 0 ? 5 : 13));
        }
    }
}

namespace {

// Foreground colours of the text palette as ANSI codes.
const char* ansiForeground(unsigned colour) {
    // Entry 7, the default colour, selects the terminal's own foreground.
    static const char* const kCodes[16] = {
        "\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m", "\x1b[31m", "\x1b[35m", "\x1b[33m", "\x1b[39m",
        "\x1b[90m", "\x1b[94m", "\x1b[92m", "\x1b[96m", "\x1b[91m", "\x1b[95m", "\x1b[93m", "\x1b[97m"};
    return kCodes[colour & 15];
}

}  // namespace

std::string renderAnsi(const TextScreen& screen, int first, int count) {
    std::string out;
    unsigned current = TextScreen::kDefaultAttribute & 15;
    for (int c = first; c < first + count && c < TextScreen::kCells; ++c) {
        const unsigned colour = screen.attribute[c] & 15u;
        if (colour != current) {
            out += ansiForeground(colour);
            current = colour;
        }
        out += static_cast<char>(screen.character[c]);
    }
    // Without this reset, a colour still active at the end would spill into later output.
    if (current != (TextScreen::kDefaultAttribute & 15)) out += "\x1b[0m";
    return out;
}

}  // namespace vorla
