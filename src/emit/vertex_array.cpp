// The text of an object's vertex array: one Vtx_tn line per entry with its
// position, texture coordinate and normal, as gfx/vertex_entry made them
// (with -l:bake one Vtx_t line with the vertex's colour instead).
//
// Vtx_tn's position, texture coordinate and normal are arrays inside the
// struct. The flat rows of the default file ({x,y,z,0,s,t,nx,ny,nz,255})
// initialise them all the same, but -Wmissing-braces reports each; the
// braced rows of -g give every array its braces
// ({{x,y,z},0,{s,t},{nx,ny,nz},255}).
#include <cstring>
#include <vector>

#include "emit/emit.h"

namespace vorla {

namespace {

// Copies `text` (without its terminator) to p; returns its length.
template <std::size_t N>
std::size_t put(char* p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return N - 1;
}

void writeVertexLine(TextWriter& out, const VertexEntry& e, VertexRows rows) {
    const bool braced = rows != VertexRows::flat;
    // The whole line is formatted in place: ten numbers of at most six
    // characters and their punctuation.
    char* const line = out.reserve(96);
    char* p = line;
    p += braced ? put(p, "{{") : put(p, "{");
    p += formatInt16(e.x, p);
    *p++ = ',';
    p += formatInt16(e.y, p);
    *p++ = ',';
    p += formatInt16(e.z, p);
    p += braced ? put(p, "},0,{") : put(p, ",0,");
    p += formatInt16(e.s, p);
    *p++ = ',';
    p += formatInt16(e.t, p);
    if (rows == VertexRows::coloured) {
        p += put(p, "},{");
        p += formatInt16(e.r, p);
        *p++ = ',';
        p += formatInt16(e.g, p);
        *p++ = ',';
        p += formatInt16(e.b, p);
        p += put(p, ",255}},\n");
        out.commit(static_cast<std::size_t>(p - line));
        return;
    }
    p += braced ? put(p, "},{") : put(p, ",");
    p += formatInt16(e.nx, p);
    *p++ = ',';
    p += formatInt16(e.ny, p);
    *p++ = ',';
    p += formatInt16(e.nz, p);
    p += braced ? put(p, "},255},\n") : put(p, ",255},\n");
    out.commit(static_cast<std::size_t>(p - line));
}

}  // namespace

const char* vertexArrayType(VertexRows rows) { return rows == VertexRows::coloured ? "Vtx_t" : "Vtx_tn"; }

void writeVertexArray(TextWriter& out, const char* prefix, const char* objectName,
                      const std::vector<VertexEntry>& entries, VertexRows rows) {
    out.str(vertexArrayType(rows));
    out.str(" Vtx_");
    out.str(prefix);
    out.str(objectName);
    out.str("[] VORLA_ALIGN8 = {\n");
    for (const VertexEntry& e : entries) writeVertexLine(out, e, rows);
    out.str("};\n\n");
}

void emitVertexArray(CFileWriter& file, const char* objectName, const std::vector<VertexEntry>& entries,
                     VertexRows rows) {
    writeVertexArray(file.output(), file.prefix(), objectName, entries, rows);
    file.declareArray(vertexArrayType(rows), "Vtx_", objectName, "");
}

}  // namespace vorla
