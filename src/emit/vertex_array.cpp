// The current object's vertex array: one Vtx_tn line per vertex with its
// position, texture coordinate and normal; with -g one line per entry the
// batched list loads, in the order it loads them.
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

void writeVertexArray(ConversionState& st) {
    TextWriter& out = st.streams.output;
    writeArrayOpening(st);
    const MapCoord* uvs = objectUvs(st);
    std::vector<VertexEntry>* recorded = recordedEntries(st);
    for (uint16_t i = 0; i < st.object.vertexCount; ++i) {
        const VertexEntry e = vertexEntry(st.tables.vertices, uvs, st.tables.normals, i);
        st.stats.badVertexCount += e.saturated;
        if (recorded != nullptr) recorded->push_back(e);
        writeVertexLine(out, e);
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
        writeVertexLine(out, e);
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
