// Names that end up inside C identifiers of the generated file.
#pragma once

#include <cstddef>

namespace vorla {

// A byte that may stand in a C identifier is kept; every other byte becomes '_'.
inline char identifierByte(char c) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return ok ? c : '_';
}

// Applies identifierByte to every byte of a NUL-terminated text, in place.
void makeIdentifier(char* text);

// Writes into `out` (room for maxLength characters and a NUL) the text `base`
// followed by "_" and the smallest k from 2 up for which `taken` says no; the
// base is cut so that the whole fits in maxLength characters.
using NameTaken = bool (*)(const char* candidate, const void* context);
void makeUniqueName(const char* base, std::size_t maxLength, NameTaken taken, const void* context, char* out);

// True when `text` is `lower` (a name in lower-case letters and digits) with
// its letters in any case: option values such as -g:F3DEX or -f:ci4.
bool sameLettersAnyCase(const char* text, const char* lower);

}  // namespace vorla
