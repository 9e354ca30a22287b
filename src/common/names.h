// Names that end up inside C identifiers of the generated file.
#pragma once

#include <cstddef>
#include <string>

namespace vorla {

// An object whose name begins with this mark is a waypoint: it draws nothing
// and its vertices' centre becomes a waypoint call.
constexpr char kWaypointMark = '#';
[[nodiscard]] inline bool isWaypointName(const char* name) { return name[0] == kWaypointMark; }

// A byte that may stand in a C identifier is kept; every other byte becomes '_'.
inline char identifierByte(char c) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return ok ? c : '_';
}

// Applies identifierByte to every byte of a NUL-terminated text, in place.
void makeIdentifier(char* text);

// True when `identifier` is a name the console's graphics header or the C
// library defines (a type such as Vtx_tn, or a member of a macro family such
// as gsSP...), which a generated identifier must not take.
[[nodiscard]] bool isReservedIdentifier(const char* identifier);

// The identifiers a mesh object gives the file: its vertex array
// "Vtx_<prefix><name>" and its display list "Vtx_<prefix><name>_dl".
struct ObjectIdentifiers {
    static constexpr std::size_t kMax = 4 + 32 + 64 + 3;  // "Vtx_", prefix, name, "_dl"
    char array[kMax + 1];
    char list[kMax + 1];
};
void objectIdentifiers(const char* prefix, const char* name, ObjectIdentifiers& out);
// True when two objects' identifiers meet: "box" and "box_dl" both give
// Vtx_box_dl.
[[nodiscard]] bool identifiersMeet(const ObjectIdentifiers& a, const ObjectIdentifiers& b);

// The identifiers a textured material gives the file: its texel array
// "Text_<prefix><name>" and, where the file has aligner lists before the
// arrays, "Text_<prefix><name>_C_dummy_aligner".
constexpr char kTextureAlignerSuffix[] = "_C_dummy_aligner";
// True when two textured materials' identifiers meet: "m" and
// "m_C_dummy_aligner" both give Text_m_C_dummy_aligner when there are
// aligners.
[[nodiscard]] bool textureIdentifiersMeet(const char* a, const char* b, bool aligners);

// Writes into `out` (room for maxLength characters and a NUL) the text `base`
// followed by "_" and the smallest k from 2 up for which `taken` says no; the
// base is cut so that the whole fits in maxLength characters.
using NameTaken = bool (*)(const char* candidate, const void* context);
void makeUniqueName(const char* base, std::size_t maxLength, NameTaken taken, const void* context, char* out);

// The name the destination gives the scene's list and waypoint function
// (Wtx_<prefix><base>_dl, Way_<base>): the destination's file-name part (after
// its last '/' or '\\') up to its first '.', as an identifier, at most
// `limit` characters; empty when there is no destination. `cut`, when given,
// says whether the limit left characters out. The default file keeps 16;
// with -g the whole name stays, as long as a file name can be.
constexpr std::size_t kOutputBaseNameMax = 16;
constexpr std::size_t kWholeOutputBaseNameMax = 255;  // a file name's longest on the usual file systems
std::string makeOutputBaseName(const char* destination, std::size_t limit, bool* cut = nullptr);

// True when `text` is `lower` (a name in lower-case letters and digits) with
// its letters in any case: option values such as -g:F3DEX or -f:ci4.
[[nodiscard]] bool sameLettersAnyCase(const char* text, const char* lower);

}  // namespace vorla
