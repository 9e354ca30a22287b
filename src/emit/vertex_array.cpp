// The current object's vertex array: one Vtx_tn line per vertex with its
// position, texture coordinate and normal; with -g one line per entry the
// batched list loads, in the order it loads them.
//
// Vtx_tn's position, texture coordinate and normal are arrays inside the
// struct. The default form initialises them flat ({x,y,z,0,s,t,nx,ny,nz,255}),
// which a compiler accepts but -Wmissing-braces reports once per vertex;
// with -g each array gets its braces ({{x,y,z},0,{s,t},{nx,ny,nz},255}).
#include <cstring>
#include <vector>

#include "emit/declarations.h"
#include "emit/emit.h"
#include "gfx/vertex_entry.h"

namespace vorla {

namespace {

void writeArrayOpening(ConversionState& st) {
    TextWriter& out = st.streams.output;
    out.str("Vtx_tn Vtx_");
    out.str(st.options.prefix);
    out.str(st.object.name);
    out.str("[] VORLA_ALIGN8 = {\n");
    declareArray(st, "Vtx_tn", "Vtx_", st.object.name, "");
}

const MapCoord* objectUvs(const ConversionState& st) {
    return (st.object.flags & kObjectMappingRead) != 0 ? st.tables.uvs : nullptr;
}

// With -v the entries are kept for the picture, for the object that the
// face list has just registered; null without -v.
std::vector<VertexEntry>* recordedEntries(ConversionState& st) {
    if (!st.record.active || st.registry.objectCount == 0) return nullptr;
    std::vector<VertexEntry>* entries = &st.record.object(st.registry.objectCount - 1u).entries;
    entries->clear();
    return entries;
}

// Copies `text` (without its terminator) to p; returns its length.
template <std::size_t N>
std::size_t put(char* p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return N - 1;
}

void writeVertexLine(TextWriter& out, const VertexEntry& e, bool braced) {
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

void writeVertexArray(ConversionState& st) {
    TextWriter& out = st.streams.output;
    writeArrayOpening(st);
    const MapCoord* uvs = objectUvs(st);
    std::vector<VertexEntry>* recorded = recordedEntries(st);
    for (uint16_t i = 0; i < st.object.vertexCount; ++i) {
        const VertexEntry e = vertexEntry(st.tables.vertices, uvs, st.tables.normals, i);
        st.stats.badVertexCount += e.saturated;
        if (recorded != nullptr) recorded->push_back(e);
        writeVertexLine(out, e, false);
    }
    out.str("};\n\n");
}

void writeEntryArray(ConversionState& st, const std::vector<uint32_t>& entryVertex) {
    TextWriter& out = st.streams.output;
    writeArrayOpening(st);
    const MapCoord* uvs = objectUvs(st);
    std::vector<VertexEntry>* recorded = recordedEntries(st);
    for (const uint32_t v : entryVertex) {
        const VertexEntry e = vertexEntry(st.tables.vertices, uvs, st.tables.normals, static_cast<uint16_t>(v));
        if (recorded != nullptr) recorded->push_back(e);
        writeVertexLine(out, e, true);
    }
    out.str("};\n\n");
}

void countSaturatedVertices(ConversionState& st) {
    const MapCoord* uvs = objectUvs(st);
    for (uint16_t i = 0; i < st.object.vertexCount; ++i) {
        st.stats.badVertexCount += vertexEntry(st.tables.vertices, uvs, st.tables.normals, i).saturated;
    }
}

}  // namespace vorla
