// Face list (0x4120): registers the object, reads its triangles, gives every
// face corner a vertex normal and has the object's vertex array and display
// list written.
#include <cmath>
#include <cstring>

#include "common/names.h"
#include "common/numeric.h"
#include "geometry/geometry.h"
#include "geometry/list_chunk.h"
#include "emit/emit.h"
#include "reader/walker.h"

namespace vorla {

namespace {

// One component of a corner vector, a*b - c*d: the products and their
// difference in extended precision, rounded to single once.
float crossTerm(float a, float b, float c, float d) {
    return static_cast<float>(static_cast<long double>(a) * b - static_cast<long double>(c) * d);
}

Vec3f difference(const Vec3f& to, const Vec3f& from) {
    return Vec3f{to.x - from.x, to.y - from.y, to.z - from.z};
}

int8_t normalByte(float component) {
    const int16_t value = truncToInt16(component);
    if (value > 127) return 127;
    if (value < -128) return -128;
    return static_cast<int8_t>(value);
}

// The corner vector scaled to length 128, or (127, 127, 127) for a zero one.
Normal scaledNormal(const Vec3f& n) {
    float length = static_cast<float>(static_cast<long double>(n.x) * n.x);
    length = static_cast<float>(static_cast<long double>(n.y) * n.y + length);
    length = static_cast<float>(static_cast<long double>(n.z) * n.z + length);
    const float len = std::sqrt(length);
    Vec3f scaled{127.0f, 127.0f, 127.0f};
    if (len != 0.0f) {
        const float x = n.x * 128.0f, y = n.y * 128.0f, z = n.z * 128.0f;
        scaled = Vec3f{x / len, y / len, z / len};
    }
    return Normal{normalByte(scaled.x), normalByte(scaled.y), normalByte(scaled.z)};
}

bool nameRegistered(const char* candidate, const void* context) {
    const ConversionState& st = *static_cast<const ConversionState*>(context);
    std::size_t position = 0;
    while (position < st.registry.nameListLength) {
        const char* name = st.tables.nameList + position;
        const std::size_t length = strnlen(name, st.registry.nameListLength - position);
        if (std::strcmp(name, candidate) == 0) return true;
        position += length + 1;
    }
    return false;
}

}  // namespace

namespace {

// The three edges of a face: edge q runs from corner q to corner q + 1. The
// edge-visibility flags only say which edges a modeller draws; they do not
// touch the normals.
void faceEdges(const ConversionState& st, const Face& face, Vec3f e[3]) {
    const Vec3f p[3] = {st.tables.vertices[face.a], st.tables.vertices[face.b], st.tables.vertices[face.c]};
    e[0] = difference(p[1], p[0]);
    e[1] = difference(p[2], p[1]);
    e[2] = difference(p[0], p[2]);
}

// The corner vector of corner q, edge q crossed with the next edge.
Vec3f cornerVector(const ConversionState& st, const Vec3f e[3], int q) {
    const Vec3f& u = e[q];
    const Vec3f& v = e[(q + 1) % 3];
    const Vec3f n{crossTerm(u.y, v.z, u.z, v.y), crossTerm(u.z, v.x, u.x, v.z), crossTerm(u.x, v.y, u.y, v.x)};
    // A mirrored mesh is drawn c, b, a; the normal of that winding is the
    // opposite vector (negation is exact).
    if (st.options.mirrored) return Vec3f{-n.x, -n.y, -n.z};
    return n;
}

}  // namespace

// The reference form: every corner of the face computed and stored in
// order. storeObjectNormals must leave the table as this one would.
void storeFaceNormals(ConversionState& st, const Face& face) {
    const uint16_t corner[3] = {face.a, face.b, face.c};
    Vec3f e[3];
    faceEdges(st, face, e);
    Vec3f n[3];
    for (int q = 0; q < 3; ++q) n[q] = cornerVector(st, e, q);
    for (int q = 0; q < 3; ++q) st.tables.normals[corner[q]] = scaledNormal(n[q]);
}

void storeObjectNormals(ConversionState& st, uint16_t count) {
    // Walking the faces from the last one, and each face from its last
    // corner, the first corner met at a vertex is the one whose normal the
    // face-by-face order leaves there; the others are never computed.
    // One bit per vertex the tables can hold: 8 KB at the largest.
    uint64_t placed[(kMaxBatchedEntries + 63) / 64];
    const uint32_t capacity = st.tables.capacity;
    std::memset(placed, 0, (capacity + 63) / 64 * sizeof placed[0]);
    for (uint16_t f = count; f-- > 0;) {
        const Face& face = st.tables.faces[f];
        const uint16_t corner[3] = {face.a, face.b, face.c};
        if (face.a >= capacity || face.b >= capacity || face.c >= capacity) continue;  // no entries
        bool needed[3];
        bool any = false;
        for (int q = 2; q >= 0; --q) {
            const uint16_t v = corner[q];
            const uint64_t bit = uint64_t{1} << (v & 63);
            needed[q] = (placed[v >> 6] & bit) == 0;
            placed[v >> 6] |= bit;
            any = any || needed[q];
        }
        if (!any) continue;
        Vec3f e[3];
        faceEdges(st, face, e);
        for (int q = 0; q < 3; ++q) {
            if (needed[q]) st.tables.normals[corner[q]] = scaledNormal(cornerVector(st, e, q));
        }
    }
}

bool registerObject(ConversionState& st) {
    if (st.registry.objectCount >= kMaxObjects) {
        st.streams.console->str("\nScene has too many objects (MAX:256)\n");
        st.walk.errorFlag = 1;
        return false;
    }
    char name[kObjectNameMax + 1];
    std::memcpy(name, st.object.name, sizeof name);
    name[kObjectNameMax] = '\0';
    const bool duplicate = !isWaypointName(name) && nameRegistered(name, &st);
    if (duplicate) makeUniqueName(st.object.name, kObjectNameMax, nameRegistered, &st, name);
    const std::size_t bytes = std::strlen(name) + 1;
    if (st.registry.nameListLength + bytes > static_cast<std::size_t>(kNameListBytes)) {
        st.streams.console->str("\nScene has too many object name bytes (MAX:8192)\n");
        st.walk.errorFlag = 1;
        return false;
    }
    if (duplicate) {
        st.streams.console->printf("\nWarning \"%s\" is a duplicate name, written as \"%s\"\n", st.object.name, name);
        std::memcpy(st.object.name, name, bytes);
    }
    std::memcpy(st.tables.nameList + st.registry.nameListLength, name, bytes);
    st.registry.nameListLength = static_cast<uint16_t>(st.registry.nameListLength + bytes);
    st.registry.registeredWaypoint[st.registry.objectCount] = st.object.waypoint;
    ++st.registry.objectCount;
    return true;
}

void readFaceList(ConversionState& st) {
    // A waypoint's faces only place it; its trace says so instead of counting them.
    static constexpr ListKind kFaces{"Creating %d DLS:\n", "Creating %u DLS:\n", "DLS", "DLS (Triangles)", true};
    static constexpr ListKind kWaypointFaces{"Creating WayPoint:\n", "Creating WayPoint:\n", "DLS",
                                             "DLS (Triangles)", true};
    const bool waypoint = isWaypointName(st.object.name);
    if (!openList(st, waypoint ? kWaypointFaces : kFaces, st.object.faceCount)) return;
    const uint16_t count = st.object.faceCount;
    if (!registerObject(st)) return;
    st.streams.console->str("Constructing Normals:\n");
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
            st.streams.console->printf("\nObject \"%s\" uses vertex ", st.object.name);
            st.streams.console->u32(largest);
            st.streams.console->str(" (MAX:");
            st.streams.console->u32(st.tables.capacity);
            st.streams.console->str(")\n");
            st.walk.errorFlag = 1;
            storeObjectNormals(st, f);  // the faces before this one
            return;
        }
    }
    storeObjectNormals(st, count);
    if (waypoint) return;
    if (st.profile.planner == PlannerKind::batched) {
        writeBatchedObject(st);
        return;
    }
    if ((st.object.flags & kObjectVerticesRead) != 0) writeVertexArray(st);
    writeDisplayList(st);
}

}  // namespace vorla
