// An object's batched display list (-g): planned in gfx/object_plan, its
// vertex array written in the order the loads read it, then the list.
#include "emit/emit.h"
#include "gfx/object_plan.h"

namespace vorla {

namespace {

// Faces with a corner past the object's vertex list cannot be drawn from
// its array: the plan leaves them out, and the console says how many.
void reportFacesPastTheVertices(ConversionState& st, uint32_t vertexCount) {
    uint32_t outside = 0;
    for (uint32_t f = 0; f < st.object.faceCount; ++f) {
        const Face& face = st.tables.faces[f];
        if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount) ++outside;
    }
    if (outside == 0) return;
    st.streams.console->printf("\nWarning \"%s\" has %u faces with corners past its %u vertices; they are left out\n",
                               st.object.name, static_cast<unsigned>(outside), static_cast<unsigned>(vertexCount));
}

}  // namespace

void writeBatchedObject(ConversionState& st) {
    if ((st.object.flags & kObjectVerticesRead) == 0 && st.object.faceCount != 0) {
        // No array to load from: calling the list would name one that is
        // never written.
        st.streams.console->printf("\nWarning \"%s\" has faces but no vertices; it is left out\n",
                                   st.object.name);
        if (st.registry.objectCount > 0) st.registry.leftOut[st.registry.objectCount - 1] = true;
        return;
    }
    const uint32_t vertexCount = (st.object.flags & kObjectVerticesRead) != 0 ? st.object.vertexCount : 0;
    reportFacesPastTheVertices(st, vertexCount);
    ObjectList& list = st.object.list;
    planFaceTable(st.tables.faces, st.object.faceCount, vertexCount, st.profile.buffer,
                  st.options.mirrored, st.object.corners, list);
    if (vertexCount != 0) countSaturatedVertices(st);
    if (!list.entryVertex.empty()) writeEntryArray(st, list.entryVertex);
    emitObjectList(st, list);
    addListCost(list, st.stats.gfx);
}

}  // namespace vorla
