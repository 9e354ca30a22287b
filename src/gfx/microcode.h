// The microcodes a game runs, as far as the display lists care, in one
// table: the name -g takes, the vertex buffer the lists are planned for, and
// the graphics header the file needs. Every part of the program that names
// a microcode, plans for its buffer or checks its header reads this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/batch.h"
#include "gfx/commands.h"

namespace vorla {

// `none` is the default list's row: planned for F3D's buffer, one vertex a
// load, and no microcode check in the file.
enum class Microcode : uint8_t { none, f3d, f3dex, f3dex2 };

struct MicrocodeRow {
    Microcode microcode;
    const char* word;  // what -g:WORD names it by, lower case ("" for none)
    const char* name;  // upper case, as the console and the check name it
    BufferRules buffer;
    // A file batched for one microcode does not work with another's graphics
    // header: the other's macros encode the commands differently (F3D has no
    // 32-slot buffer). The game selects the header with F3DEX_GBI_2 (F3DEX2)
    // or F3DEX_GBI (F3DEX), or neither (F3D); a header that defines
    // F3DEX_GBI_2 may define F3DEX_GBI too. `otherHeader` is the #if
    // condition that holds under any other microcode's header, `headerNeeds`
    // what the #error message asks for; both null for none.
    const char* otherHeader;
    const char* headerNeeds;
};

// Indexed by Microcode.
inline constexpr MicrocodeRow kMicrocodes[] = {
    {Microcode::none, "", "", {16, false}, nullptr, nullptr},
    {Microcode::f3d, "f3d", "F3D", {16, false}, "defined(F3DEX_GBI) || defined(F3DEX_GBI_2)",
     "neither F3DEX_GBI nor F3DEX_GBI_2 defined"},
    {Microcode::f3dex, "f3dex", "F3DEX", {32, true}, "!defined(F3DEX_GBI) || defined(F3DEX_GBI_2)",
     "F3DEX_GBI defined (and not F3DEX_GBI_2)"},
    {Microcode::f3dex2, "f3dex2", "F3DEX2", {32, true}, "!defined(F3DEX_GBI_2)", "F3DEX_GBI_2 defined"},
};

constexpr const MicrocodeRow& microcodeRow(Microcode microcode) {
    return kMicrocodes[static_cast<std::size_t>(microcode)];
}

// Every row stands at its own index and its buffer is one the planners and
// the replay take.
[[nodiscard]] constexpr bool microcodeTableSound() {
    for (std::size_t i = 0; i < sizeof kMicrocodes / sizeof kMicrocodes[0]; ++i) {
        if (static_cast<std::size_t>(kMicrocodes[i].microcode) != i) return false;
        if (!bufferSupported(kMicrocodes[i].buffer)) return false;
    }
    return true;
}
static_assert(microcodeTableSound(), "the microcode table is indexed by Microcode and its buffers are supported");

// The microcode a -g word stands for, the letters in any case; false for
// any other word (and for the empty one).
[[nodiscard]] bool microcodeNamed(const char* word, Microcode& out);
// The name in upper case ("F3DEX2"); "" for none.
constexpr const char* microcodeName(Microcode microcode) { return microcodeRow(microcode).name; }
// The buffer the lists of that microcode are planned for.
constexpr const BufferRules& microcodeRules(Microcode microcode) { return microcodeRow(microcode).buffer; }
// The words -g takes, as the usage text lists them: "f3d|f3dex|f3dex2".
std::string microcodeWords();

}  // namespace vorla
