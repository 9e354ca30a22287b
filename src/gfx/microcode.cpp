/*
 * Looks up names and buffer rules in one small table, which all three functions scan.
 */
#include "gfx/microcode.h"

#include "common/names.h"

namespace vorla {

namespace {

struct Profile {
    Microcode microcode;
    const char* lower;
    const char* upper;
    const BufferRules* rules;
};

// Microcode::none has no row, so it takes each function's fallback. F3DEX and F3DEX2 share one set
// of rules.
const Profile kProfiles[] = {
    {Microcode::f3d, "f3d", "F3D", &kF3dRules},
    {Microcode::f3dex, "f3dex", "F3DEX", &kF3dexRules},
    {Microcode::f3dex2, "f3dex2", "F3DEX2", &kF3dexRules},
};

}  // namespace

// On false, out keeps its old value.
bool microcodeNamed(const char* name, Microcode& out) {
    for (const Profile& p : kProfiles) {
        if (sameLettersAnyCase(name, p.lower)) {
            out = p.microcode;
            return true;
        }
    }
    return false;
}

const char* microcodeName(Microcode microcode) {
    for (const Profile& p : kProfiles) {
        if (p.microcode == microcode) return p.upper;
    }
    return "";
}

const BufferRules& microcodeRules(Microcode microcode) {
    for (const Profile& p : kProfiles) {
        if (p.microcode == microcode) return *p.rules;
    }
    // Reached for none: the reference must point at some rules.
    return kF3dRules;
}

}  // namespace vorla
