#include "cli/run.h"

#include <cstring>

namespace vorla {

const char kBannerLine[] = "VORLA'0.1 3ds to N64 display list converter\n";
const char kCreditLine[] = "/// VORLA 3ds to N64 converter 4/4/1999 5:41pm ///\n";
// The RSP fetches vertex and texel arrays by DMA, which needs 8-byte
// alignment; a game whose compiler lacks the attribute defines the macro
// itself before including the file.
const char kAlignmentBlock[] =
    "#ifndef VORLA_ALIGN8\n"
    "#ifdef __GNUC__\n"
    "#define VORLA_ALIGN8 __attribute__((aligned(8)))\n"
    "#else\n"
    "#define VORLA_ALIGN8\n"
    "#endif\n"
    "#endif\n\n";

namespace {

// A file batched for one microcode does not work with another's graphics
// header: the other's macros encode the commands differently (F3D has no
// 32-slot buffer). The game selects the microcode's header with F3DEX_GBI_2
// (F3DEX2) or F3DEX_GBI (F3DEX), or neither (F3D); a header that defines
// F3DEX_GBI_2 may define F3DEX_GBI too.
struct MicrocodeCheck {
    Microcode microcode;
    const char* wrongConfiguration;  // the #if condition of any other microcode
    const char* message;
};

const MicrocodeCheck kMicrocodeChecks[] = {
    {Microcode::f3d, "defined(F3DEX_GBI) || defined(F3DEX_GBI_2)",
     "written for F3D by vorla -g:f3d: compile it with neither F3DEX_GBI nor F3DEX_GBI_2 defined"},
    {Microcode::f3dex, "!defined(F3DEX_GBI) || defined(F3DEX_GBI_2)",
     "written for F3DEX by vorla -g:f3dex: compile it with F3DEX_GBI defined (and not F3DEX_GBI_2)"},
    {Microcode::f3dex2, "!defined(F3DEX_GBI_2)",
     "written for F3DEX2 by vorla -g:f3dex2: compile it with F3DEX_GBI_2 defined"},
};

}  // namespace

void writeMicrocodeCheck(TextWriter& output, Microcode microcode) {
    for (const MicrocodeCheck& check : kMicrocodeChecks) {
        if (check.microcode != microcode) continue;
        output.printf("#if %s\n#error \"%s\"\n#endif\n\n", check.wrongConfiguration, check.message);
    }
}

void writeOutputHeader(TextWriter& output, const char* destination, Microcode microcode) {
    static const char kRule[] = "//////////////////////////////////////////////////\n";
    output.str(kRule);
    output.str(kCreditLine);
    output.str("/// ");
    // A control byte of the name is written as '?', so that no name can end
    // the comment and put the rest of itself into the file as code.
    for (const char* p = destination; *p != '\0'; ++p) output.put(printableByte(*p));
    output.str(" //////////////////////////////////");
    for (std::size_t length = std::strlen(destination); length < 11; ++length) output.put('/');
    output.put('\n');
    output.str(kRule);
    output.put('\n');
    writeMicrocodeCheck(output, microcode);
    output.str(kAlignmentBlock);
}

}  // namespace vorla
