// Vertex list (0x4110): a mesh object's positions, centred, scaled and with
// the Y and Z axes swapped as the options ask; a waypoint object's vertices
// reduced to their average, appended to the waypoint table.
//
// Every step is single precision: each sum, difference, quotient and product
// is stored in a float before the next operation uses it.
#include "common/numeric.h"
#include "geometry/geometry.h"
#include "geometry/list_chunk.h"
#include "geometry/object_registry.h"
#include "geometry/orientation.h"
#include "geometry/waypoint_transform.h"

namespace vorla {

namespace {

Vec3f readVertex(ConversionState& st) {
    uint8_t bytes[12];
    (void)st.streams.input.readExact(bytes, sizeof bytes);  // the payload length was checked
    return Vec3f{loadF32(bytes), loadF32(bytes + 4), loadF32(bytes + 8)};
}

[[nodiscard]] bool readWaypoint(ConversionState& st, uint16_t count) {
    if (st.registry.storedWaypoints >= kMaxWaypoints) {
        fail(st, "\nScene has too many waypoints (MAX:512)\n");
        return false;
    }
    const uint16_t index = st.registry.storedWaypoints;
    Vec3f w{0.0f, 0.0f, 0.0f};
    for (uint16_t i = 0; i < count; ++i) {
        const Vec3f v = readVertex(st);
        w.x = w.x + v.x;
        w.y = w.y + v.y;
        w.z = w.z + v.z;
    }
    if (count != 0) {
        const float n = static_cast<float>(count);
        w.x = w.x / n;
        w.y = w.y / n;
        w.z = w.z / n;
    } else {
        report(st, LineKind::trace, "********Somethingz Wrong here***********\n");
    }
    // With -g the waypoint stands where the scaled and swapped meshes put it.
    if (st.profile.waypointsTransformed()) w = transformPosition(w, axisTransformOf(st));
    st.tables.waypoints[index] = w;
    st.registry.storedWaypoints = static_cast<uint16_t>(index + 1);

    // The block's own position, also for a registration that its face list
    // made before this vertex list came.
    st.object.waypoint = static_cast<int16_t>(index);
    std::vector<RegisteredObject>& objects = st.registry.objects;
    for (std::size_t k = st.object.firstRegistration; k < objects.size(); ++k) {
        objects[k].waypoint = static_cast<int16_t>(index);
    }
    return true;
}

void readMeshVertices(ConversionState& st, uint16_t count) {
    Vec3f* const table = st.tables.vertices;
    st.object.centre = Vec3f{0.0f, 0.0f, 0.0f};
    if ((st.options.flags & kOptionCentre) == 0) {
        for (uint16_t i = 0; i < count; ++i) table[i] = readVertex(st);
    } else {
        float sx = 0.0f, sy = 0.0f, sz = 0.0f;
        for (uint16_t i = 0; i < count; ++i) {
            table[i] = readVertex(st);
            sx = sx + table[i].x;
            sy = sy + table[i].y;
            sz = sz + table[i].z;
        }
        if (count != 0) {
            const float n = static_cast<float>(count);
            const float ax = sx / n, ay = sy / n, az = sz / n;
            st.object.centre = transformPosition(Vec3f{ax, ay, az}, axisTransformOf(st));
            for (uint16_t i = 0; i < count; ++i) {
                table[i].x = table[i].x - ax;
                table[i].y = table[i].y - ay;
                table[i].z = table[i].z - az;
            }
        } else {
            report(st, LineKind::trace, "********Somethingz Wrong here***********\n");
        }
    }

    const AxisTransform transform = axisTransformOf(st);
    if (!transform.scaled && !transform.swapAxes) return;
    for (uint16_t i = 0; i < count; ++i) table[i] = transformPosition(table[i], transform);
}

// Vertices are written as whole numbers: a mesh that, placed, fits a box
// smaller than kCollapsedSide keeps almost nothing of its shape.
void warnIfCollapsing(ConversionState& st, uint16_t count) {
    MeshExtent extent;
    for (uint16_t i = 0; i < count; ++i) {
        const Vec3f& v = st.tables.vertices[i];
        extent.add(v.x, v.y, v.z);
    }
    if (!extent.collapses()) return;
    report(st, LineKind::warning,
           "\nWarning \"%s\" spans only %f units and loses its shape in whole-number vertices; scale the scene with -s\n",
           currentObjectName(st), static_cast<double>(extent.largestSide()));
}

// Vertices are written as 16-bit whole numbers: a component beyond
// -32768..32767 is written as the nearer end of that range, which flattens
// the mesh there. The count is of vertices, not components.
void warnIfClamped(ConversionState& st, uint16_t count) {
    uint32_t clamped = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const Vec3f& v = st.tables.vertices[i];
        bool sx = false, sy = false, sz = false;
        truncToInt16(v.x, &sx);
        truncToInt16(v.y, &sy);
        truncToInt16(v.z, &sz);
        if (sx || sy || sz) ++clamped;
    }
    if (clamped == 0) return;
    report(st, LineKind::warning, "\nWarning \"%s\" has %u vertices outside -32768..32767; they are clamped\n",
                               currentObjectName(st), static_cast<unsigned>(clamped));
}

}  // namespace

void readVertexList(ConversionState& st) {
    static constexpr ListKind kVertices{"Creating %d VTXS:\n", "Creating %u VTXS:\n", "VTXS", "Vertices", true};
    if (!openList(st, kVertices, st.object.vertexCount)) return;
    const uint16_t count = st.object.vertexCount;
    if (!listEntriesPresent(st, count, 12)) return;
    if (isWaypointName(st.object.name)) {
        if (!readWaypoint(st, count)) return;
    } else {
        // A waypoint only marks a place: it is drawn by nothing and cannot
        // lose a shape, so only meshes are checked.
        readMeshVertices(st, count);
        warnIfCollapsing(st, count);
        warnIfClamped(st, count);
    }
    st.object.flags |= kObjectVerticesRead;
}

}  // namespace vorla
