// Declarations of what the generated file defines, for the header of option
// -d: each definition's writer declares it at the moment the definition is
// written, so the header lists them in the C file's order. Nothing is
// written when no header is wanted (Streams::declarations is null).
#pragma once

#include "state/state.h"

namespace vorla {

// "extern TYPE HEAD<prefix>NAMETAIL[];" for an array whose identifier is
// HEAD, the prefix, NAME and TAIL run together.
void declareArray(ConversionState& st, const char* type, const char* head, const char* name, const char* tail);
// "extern TYPE HEAD<prefix>NAME;" for a variable that is not an array.
void declareVariable(ConversionState& st, const char* type, const char* head, const char* name);
// "extern short Pos_<prefix><name>[3];" for an object's position.
void declarePosition(ConversionState& st, const char* name);
// "extern void Way_<name>(void);" for the waypoint function.
void declareWaypointFunction(ConversionState& st, const char* name);
// A line the C file and the header both hold, such as the declaration of a
// function the game defines: written to the C file and, with -d, to the
// header, so that the two say the same.
void writeSharedDeclaration(ConversionState& st, const char* line);

}  // namespace vorla
