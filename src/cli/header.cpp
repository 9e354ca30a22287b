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

void writeMicrocodeCheck(TextWriter& output, Microcode microcode) {
    const MicrocodeRow& row = microcodeRow(microcode);
    if (row.otherHeader == nullptr) return;
    output.printf("#if %s\n#error \"written for %s by vorla -g:%s: compile it with %s\"\n#endif\n\n", row.otherHeader,
                  row.name, row.word, row.headerNeeds);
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
