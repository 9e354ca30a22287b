/*
 * Derives a header's guard macro from prefix and path, then writes the lines that open and close
 * the guarded text. The closing's #endif ends the conditional that the opening starts, so the two
 * are called as a pair.
 */
#include "cli/declarations_header.h"

#include "common/names.h"

namespace vorla {

std::string headerGuard(const char* prefix, const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    std::string guard;
    for (const char* part : {prefix, name}) {
        for (const char* p = part; *p != '\0'; ++p) {
            char c = identifierByte(*p);
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            guard += c;
        }
    }
    // The size test comes first because size() - 2 would wrap on a shorter guard.
    if (guard.size() < 2 || guard.compare(guard.size() - 2, 2, "_H") != 0) guard += "_H";
    if (!(guard[0] >= 'A' && guard[0] <= 'Z')) guard = "H_" + guard;
    return guard;
}

void writeHeaderOpening(TextWriter& out, const std::string& guard) {
    out.printf("#ifndef %s\n#define %s\n\n", guard.c_str(), guard.c_str());
}

void writeHeaderClosing(TextWriter& out) { out.str("\n#endif\n"); }

}  // namespace vorla
