// The text of an object's vertex array: one Vtx_tn line per entry with its
// position, texture coordinate and normal, as gfx/vertex_entry made them.
#include <cstring>
#include <vector>

#include "emit/declarations.h"
#include "emit/emit.h"

namespace vorla {

namespace {

void writeVertexLine(TextWriter& out, const VertexEntry& e) {
    // The whole line is formatted in place: ten numbers of at most six
    // characters and their punctuation.
    char* const line = out.reserve(80);
    char* p = line;
    *p++ = '{';
    p += formatInt16(e.x, p);
    *p++ = ',';
    p += formatInt16(e.y, p);
    *p++ = ',';
    p += formatInt16(e.z, p);
    std::memcpy(p, ",0,", 3);
    p += 3;
    p += formatInt16(e.s, p);
    *p++ = ',';
    p += formatInt16(e.t, p);
    *p++ = ',';
    p += formatInt16(e.nx, p);
    *p++ = ',';
    p += formatInt16(e.ny, p);
    *p++ = ',';
    p += formatInt16(e.nz, p);
    std::memcpy(p, ",255},\n", 7);
    p += 7;
    out.commit(static_cast<std::size_t>(p - line));
}

}  // namespace

void writeVertexArray(TextWriter& out, const char* prefix, const char* objectName,
                      const std::vector<VertexEntry>& entries) {
    out.str("Vtx_tn Vtx_");
    out.str(prefix);
    out.str(objectName);
    out.str("[] VORLA_ALIGN8 = {\n");
    for (const VertexEntry& e : entries) writeVertexLine(out, e);
    out.str("};\n\n");
}

void emitVertexArray(ConversionState& st, const std::vector<VertexEntry>& entries) {
    writeVertexArray(st.streams.output, st.options.prefix, st.object.name, entries);
    declareArray(st, "Vtx_tn", "Vtx_", st.object.name, "");
}

}  // namespace vorla
