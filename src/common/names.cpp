#include "common/names.h"

#include <cstring>

#include "common/writer.h"

namespace vorla {

void makeIdentifier(char* text) {
    for (; *text != '\0'; ++text) *text = identifierByte(*text);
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

bool sameLettersAnyCase(const char* text, const char* lower) {
    for (; *lower != '\0'; ++text, ++lower) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != *lower) return false;
    }
    return *text == '\0';
}

}  // namespace vorla
