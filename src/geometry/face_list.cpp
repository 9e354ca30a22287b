// Face list (0x4120): registers the object, reads its triangles, gives every
// face corner a vertex normal and has the object's sections written.
#include "common/numeric.h"
#include "geometry/geometry.h"
#include "geometry/list_chunk.h"
#include "geometry/normals.h"
#include "convert/object_output.h"
#include "geometry/object_registry.h"
#include "reader/walker.h"

namespace vorla {

namespace {

// The normals of the object's first `count` faces, into the normal table.
void storeNormals(ConversionState& st, uint16_t count) {
    storeObjectNormals(st.tables.vertices, st.tables.faces, count, st.tables.capacity, st.options.mirrored,
                       st.tables.normals);
}

}  // namespace

void readFaceList(ConversionState& st) {
    // A waypoint's faces only place it; its trace says so instead of counting them.
    static constexpr ListKind kFaces{"Creating %d DLS:\n", "Creating %u DLS:\n", "DLS", "DLS (Triangles)", true};
    static constexpr ListKind kWaypointFaces{"Creating WayPoint:\n", "Creating WayPoint:\n", "DLS",
                                             "DLS (Triangles)", true};
    const bool waypoint = isWaypointName(st.object.name);
    if (!openList(st, waypoint ? kWaypointFaces : kFaces, st.object.faceCount)) return;
    const uint16_t count = st.object.faceCount;
    if (!registerObject(st)) return;
    report(st, LineKind::trace, "Constructing Normals:\n");
    if (!listEntriesPresent(st, count, 8)) return;
    for (uint16_t f = 0; f < count; ++f) {
        uint8_t bytes[8];
        st.streams.input.readExact(bytes, sizeof bytes);
        Face& face = st.tables.faces[f];
        face = Face{loadU16(bytes), loadU16(bytes + 2), loadU16(bytes + 4), loadU16(bytes + 6)};
        uint16_t largest = face.a;
        if (face.b > largest) largest = face.b;
        if (face.c > largest) largest = face.c;
        if (largest >= st.tables.capacity) {
            // The index as the file holds it: unsigned, up to 65535.
            report(st, LineKind::error, "\nObject \"%s\" uses vertex %u (MAX:%u)\n", st.object.name, largest,
                   st.tables.capacity);
            st.walk.errorFlag = 1;
            storeNormals(st, f);  // the faces before this one
            return;
        }
    }
    storeNormals(st, count);
    if (!waypoint) writeObject(st);
}

}  // namespace vorla
