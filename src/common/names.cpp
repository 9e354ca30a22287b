#include "common/names.h"

#include <cstring>

#include "common/writer.h"

namespace vorla {

namespace {

// The names a game's graphics header and the C library declare that a file
// compiled after them could meet: the vertex, list, matrix and light types
// of the graphics library, the integer types of its base header, and the
// standard names of the C library a generated file could spell.
const char* const kReservedNames[] = {
    "Vtx", "Vtx_t", "Vtx_tn", "Vtx_n", "Gfx", "Mtx", "Mtx_t", "Light", "Light_t", "Lights0", "Lights1",
    "Lights2", "Lights3", "Lights4", "Lights5", "Lights6", "Lights7", "Lightsn", "Ambient", "Ambient_t", "Hilite",
    "Hilite_t", "LookAt", "Vp", "Vp_t", "Acmd", "Sprite", "Bitmap", "u8", "s8", "u16", "s16", "u32", "s32", "u64",
    "s64", "f32", "f64", "vu8", "vs8", "vu16", "vs16", "vu32", "vs32", "vu64", "vs64", "NULL", "TRUE", "FALSE",
    "main", "size_t", "ptrdiff_t", "wchar_t", "errno", "abs", "exit", "free", "malloc", "memcpy", "memset",
    "printf", "sprintf", "strlen",
};

// Families of names: every identifier that begins so is taken by the
// command macros (gsSP..., gDP..., G_...), the utility functions (gu...) and
// the operating system's interface (os..., OS_...), or is reserved to the
// compiler (a leading "__", or "_" and a capital).
const char* const kReservedPrefixes[] = {"G_", "gs", "gDP", "gSP", "gdSP", "gu", "os", "OS_", "__"};

[[nodiscard]] bool beginsWith(const char* text, const char* head) { return std::strncmp(text, head, std::strlen(head)) == 0; }

}  // namespace

[[nodiscard]] bool isReservedIdentifier(const char* identifier) {
    for (const char* name : kReservedNames) {
        if (std::strcmp(identifier, name) == 0) return true;
    }
    for (const char* prefix : kReservedPrefixes) {
        if (beginsWith(identifier, prefix)) return true;
    }
    return identifier[0] == '_' && identifier[1] >= 'A' && identifier[1] <= 'Z';
}

void makeIdentifier(char* text) {
    for (; *text != '\0'; ++text) *text = identifierByte(*text);
}

void objectIdentifiers(const char* prefix, const char* name, ObjectIdentifiers& out) {
    std::size_t n = 0;
    auto append = [&](const char* text) {
        for (; *text != '\0' && n < ObjectIdentifiers::kMax; ++text) out.array[n++] = *text;
    };
    append("Vtx_");
    append(prefix);
    append(name);
    out.array[n] = '\0';
    std::memcpy(out.list, out.array, n);
    std::size_t m = n;
    for (const char* t = "_dl"; *t != '\0' && m < ObjectIdentifiers::kMax; ++t) out.list[m++] = *t;
    out.list[m] = '\0';
}

[[nodiscard]] bool identifiersMeet(const ObjectIdentifiers& a, const ObjectIdentifiers& b) {
    return std::strcmp(a.array, b.array) == 0 || std::strcmp(a.array, b.list) == 0 ||
           std::strcmp(a.list, b.array) == 0 || std::strcmp(a.list, b.list) == 0;
}

namespace {

// `text` is `base` followed by the aligner suffix.
bool isAlignerOf(const char* text, const char* base) {
    const std::size_t n = std::strlen(base);
    return std::strncmp(text, base, n) == 0 && std::strcmp(text + n, kTextureAlignerSuffix) == 0;
}

}  // namespace

bool textureIdentifiersMeet(const char* a, const char* b, bool aligners) {
    return std::strcmp(a, b) == 0 || (aligners && (isAlignerOf(a, b) || isAlignerOf(b, a)));
}

void makeUniqueName(const char* base, std::size_t maxLength, NameTaken taken, const void* context, char* out) {
    const std::size_t baseLength = std::strlen(base);
    for (long k = 2;; ++k) {
        char suffix[24];
        suffix[0] = '_';
        std::size_t suffixLength = 1 + formatSigned(k, suffix + 1);
        if (suffixLength > maxLength) suffixLength = maxLength;
        std::size_t keep = baseLength;
        if (keep + suffixLength > maxLength) keep = maxLength - suffixLength;
        std::memcpy(out, base, keep);
        std::memcpy(out + keep, suffix, suffixLength);
        out[keep + suffixLength] = '\0';
        if (!taken(out, context)) return;
    }
}

[[nodiscard]] bool sameLettersAnyCase(const char* text, const char* lower) {
    for (; *lower != '\0'; ++text, ++lower) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != *lower) return false;
    }
    return *text == '\0';
}

std::string makeOutputBaseName(const char* destination, std::size_t limit, bool* cut) {
    if (destination == nullptr) destination = "";
    const char* name = destination;
    for (const char* p = destination; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    std::string base;
    std::size_t n = 0;
    for (; name[n] != '\0' && name[n] != '.'; ++n) {
        if (n < limit) base += identifierByte(name[n]);
    }
    if (cut != nullptr) *cut = n > limit;
    return base;
}

}  // namespace vorla
