// Face list (0x4120): registers the object, reads its triangles, gives every
// face corner a vertex normal and hands a mesh object on to the run's
// object stage once the chunks it holds are read.
#include "common/numeric.h"
#include "geometry/geometry.h"
#include "geometry/list_chunk.h"
#include "geometry/normals.h"
#include "geometry/object_registry.h"
#include "reader/chunk_ids.h"
#include "reader/reader.h"
#include "reader/walker.h"

namespace vorla {

namespace {

// The normals of the object's first `count` faces, into the normal table.
void storeNormals(ConversionState& st, uint16_t count) {
    storeObjectNormals(st.tables.vertices, st.tables.faces, count, st.tables.capacity, st.options.mirrored,
                       st.tables.normals);
}

// The smoothing chunk (0x4150) of the face list: one 32-bit mask per face,
// in face order. One that does not hold exactly that is passed over with a
// warning, and the object is smoothed as one group.
void readSmoothingChunk(ConversionState& st, uint32_t chunkLength) {
    st.object.smoothingMasks.clear();
    const uint32_t payload = chunkLength - 6;
    const uint16_t faces = st.object.faceCount;
    if (smoothingChunkFit(payload, faces) != SmoothingChunk::complete) {
        report(st, LineKind::warning,
               "\nWarning \"%s\" has a smoothing chunk of %u bytes for %u faces; it is smoothed as one group\n",
               currentObjectName(st), static_cast<unsigned>(payload), static_cast<unsigned>(faces));
        if (!st.streams.input.skip(payload)) reportUnexpectedEnd(st);
        return;
    }
    if (st.streams.input.remaining() < payload) {
        reportUnexpectedEnd(st);
        return;
    }
    // Four bytes a face remain in the input (checked above).
    st.object.smoothingMasks.resize(faces);
    for (uint32_t& mask : st.object.smoothingMasks) (void)st.streams.input.readU32(mask);
}

// The chunks inside the face list after its faces, up to the list's end:
// its face material lists (0x4130) and its smoothing chunk (0x4150), read
// before the object is written, because its normals depend on the masks
// and its texture coordinates on the bound material's map. A chunk the
// walk would skip unread (a box map, 0x4190, and the like) is skipped here
// as the walk skips it, so that a material list after it still binds the
// object before it is written. Any other chunk is left to the walk, which
// reads it next.
void readFaceListChunks(ConversionState& st, uint64_t listEnd) {
    st.object.smoothingMasks.clear();
    while (!st.walk.failed && st.streams.input.tell() + 6 <= listEnd) {
        uint8_t header[6];
        if (!st.streams.input.readExact(header, sizeof header)) {
            reportUnexpectedEnd(st);
            return;
        }
        const uint16_t id = loadU16(header);
        const uint32_t length = loadU32(header + 2);
        const bool read = id == chunk_id::kFaceMaterials || id == chunk_id::kSmoothingGroups;
        const bool skipped = !read && walkSkips(st, id);
        if ((!read && !skipped) || length < 6) {
            // Read again by the walk, which reports a length below 6.
            if (!st.streams.input.skip(-6)) reportUnexpectedEnd(st);
            return;
        }
        st.walk.chunkLength = static_cast<int32_t>(length);
        if (skipped) {
            skipChunkBody(st);
        } else if (id == chunk_id::kFaceMaterials) {
            readFaceMaterials(st);
        } else {
            readSmoothingChunk(st, length);
        }
    }
}

}  // namespace

void readFaceList(ConversionState& st) {
    // A waypoint's faces only place it; its trace says so instead of counting them.
    static constexpr ListKind kFaces{"Creating %d DLS:\n", "Creating %u DLS:\n", "DLS", "DLS (Triangles)", true};
    static constexpr ListKind kWaypointFaces{"Creating WayPoint:\n", "Creating WayPoint:\n", "DLS",
                                             "DLS (Triangles)", true};
    const bool waypoint = isWaypointName(st.object.name);
    // The list's end: its header stands right before the input.
    const uint64_t listEnd = st.streams.input.tell() - 6 + static_cast<uint32_t>(st.walk.chunkLength);
    if (!openList(st, waypoint ? kWaypointFaces : kFaces, st.object.faceCount)) return;
    const uint16_t count = st.object.faceCount;
    RegisteredObject* const object = registerObject(st);
    if (object == nullptr) return;
    report(st, LineKind::trace, "Constructing Normals:\n");
    if (!listEntriesPresent(st, count, 8)) return;
    for (uint16_t f = 0; f < count; ++f) {
        uint8_t bytes[8];
        (void)st.streams.input.readExact(bytes, sizeof bytes);  // listEntriesPresent checked the bytes
        Face& face = st.tables.faces[f];
        face = Face{loadU16(bytes), loadU16(bytes + 2), loadU16(bytes + 4), loadU16(bytes + 6)};
        uint16_t largest = face.a;
        if (face.b > largest) largest = face.b;
        if (face.c > largest) largest = face.c;
        if (largest >= st.tables.capacity) {
            // The index as the file holds it: unsigned, up to 65535.
            fail(st, "\nObject \"%s\" uses vertex %u (MAX:%u)\n", object->name, largest, st.tables.capacity);
            storeNormals(st, f);  // the faces before this one
            return;
        }
    }
    // Without -g a vertex takes the normal of the last face listed there
    // among those the list draws: the faces within the vertex list (all of a
    // waypoint's, though nothing draws them; none of an object without a
    // vertex list, which is left out). With smoothing groups the normals are
    // made as the object is written, from the masks that follow the faces.
    if (!st.profile.smoothingGroups()) {
        if (waypoint) {
            storeNormals(st, count);
        } else {
            const uint32_t vertices = (st.object.flags & kObjectVerticesRead) != 0 ? st.object.vertexCount : 0;
            std::vector<Face>& drawn = st.object.drawnFaces;
            (void)keepFacesWithinVertices(st.tables.faces, count, vertices, drawn);
            storeObjectNormals(st.tables.vertices, drawn.data(), static_cast<uint32_t>(drawn.size()),
                               st.tables.capacity, st.options.mirrored, st.tables.normals);
        }
    }
    if (waypoint) return;
    if (st.profile.smoothingGroups()) {
        readFaceListChunks(st, listEnd);
        if (st.walk.failed) return;
    }
    handObjectRead(st, *object);
}

}  // namespace vorla
