// The current object's vertex array: one Vtx_tn line per vertex with its
// position, texture coordinate and normal.
#include <cstring>

#include "emit/declarations.h"
#include "emit/emit.h"
#include "gfx/vertex_entry.h"

namespace vorla {

void writeVertexArray(ConversionState& st) {
    TextWriter& out = st.streams.output;
    out.str("Vtx_tn Vtx_");
    out.str(st.options.prefix);
    out.str(st.object.objectName);
    out.str("[] = {\n");
    declareArray(st, "Vtx_tn", "Vtx_", st.object.objectName, "");
    const bool mapped = (st.object.objectFlags & kObjectMappingRead) != 0;
    const MapCoord* uvs = mapped ? st.tables.uvTable : nullptr;
    // With -v the entries are kept for the picture, for the object that the
    // face list has just registered.
    std::vector<VertexEntry>* recorded = nullptr;
    if (st.record.active && st.registry.objectCount > 0) {
        recorded = &st.record.object(st.registry.objectCount - 1u).entries;
        recorded->clear();
    }
    for (uint16_t i = 0; i < st.object.vertexCount; ++i) {
        const VertexEntry e = vertexEntry(st.tables.vertexTable, uvs, st.tables.normalTable, i);
        st.stats.badVertexCount += e.saturated;
        if (recorded != nullptr) recorded->push_back(e);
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
    out.str("};\n\n");
}

}  // namespace vorla
