/*
 * Formats extern lines for the generated header, taking the stream and the prefix from the
 * conversion state. A null header stream makes the declare functions do nothing;
 * writeSharedDeclaration still writes its line to the C file.
 */
#include "emit/declarations.h"

namespace vorla {

void declareArray(ConversionState& st, const char* type, const char* head, const char* name, const char* tail) {
    TextWriter* out = st.streams.declarations;
    if (out == nullptr) return;
    out->printf("extern %s %s%s%s%s[];\n", type, head, st.options.prefix, name, tail);
}

void declareVariable(ConversionState& st, const char* type, const char* head, const char* name) {
    TextWriter* out = st.streams.declarations;
    if (out == nullptr) return;
    out->printf("extern %s %s%s%s;\n", type, head, st.options.prefix, name);
}

void declarePosition(ConversionState& st, const char* name) {
    TextWriter* out = st.streams.declarations;
    if (out == nullptr) return;
    out->printf("extern short Pos_%s%s[3];\n", st.options.prefix, name);
}

// The name goes out as given, without options.prefix, so it must match the identifier of the
// definition in full.
void declareWaypointFunction(ConversionState& st, const char* name) {
    TextWriter* out = st.streams.declarations;
    if (out == nullptr) return;
    out->printf("extern void Way_%s(void);\n", name);
}

void writeSharedDeclaration(ConversionState& st, const char* line) {
    st.streams.output.str(line);
    if (st.streams.declarations != nullptr) st.streams.declarations->str(line);
}

}  // namespace vorla
