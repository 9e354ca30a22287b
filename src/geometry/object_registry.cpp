/*
 * Gives the current object block a registry entry under a name free of clashes. registerObject
 * starts from currentObjectName, so a further registration of the same block builds on the name
 * the previous one received, and tests it with objectNameTaken, which also serves makeUniqueName
 * as its callback. The entry is appended only after both capacity checks, and the byte total grows
 * with it.
 */
#include "geometry/object_registry.h"

#include <cstring>

#include "common/names.h"

namespace vorla {

namespace {

// A mesh object's name is taken when one of the identifiers it gives is a
// name the graphics header or the C library defines, or an identifier that
// an object registered before gives (waypoints give none).
[[nodiscard]] bool objectNameTaken(const char* candidate, const void* context) {
    const ConversionState& st = *static_cast<const ConversionState*>(context);
    ObjectIdentifiers wanted;
    objectIdentifiers(st.options.prefix, candidate, wanted);
    if (isReservedIdentifier(wanted.array) || isReservedIdentifier(wanted.list)) return true;
    for (const RegisteredObject& object : st.registry.objects) {
        if (object.isWaypoint()) continue;
        ObjectIdentifiers taken;
        objectIdentifiers(st.options.prefix, object.name, taken);
        if (identifiersMeet(wanted, taken)) return true;
    }
    return false;
}

}  // namespace

const char* currentObjectName(const ConversionState& st) {
    const std::vector<RegisteredObject>& objects = st.registry.objects;
    // Entries from firstRegistration on belong to the current block: with firstRegistration 3, a
    // registry of 3 objects gives the name as read, one of 4 the name in objects[3].
    if (objects.empty() || objects.size() <= st.object.firstRegistration) return st.object.name;
    return objects.back().name;
}

RegisteredObject* registerObject(ConversionState& st) {
    if (st.registry.objects.size() >= static_cast<std::size_t>(kMaxObjects)) {
        fail(st, "\nScene has too many objects (MAX:256)\n");
        return nullptr;
    }
    const char* const base = currentObjectName(st);
    if (st.options.keyframes) {
        // The keyframer's nodes name the object as its block stored it.
        MeshPlacement placement;
        placement.name.assign(base, strnlen(base, kObjectNameMax));
        placement.waypoint = isWaypointName(base);
        placement.hasAxes = st.keyframe.blockHasAxes;
        if (placement.hasAxes) std::memcpy(placement.axes, st.keyframe.blockAxes, sizeof placement.axes);
        st.keyframe.objects.push_back(placement);
    }
    RegisteredObject object;
    // No terminator is copied, so the strlen below relies on a zero already following these bytes.
    std::memcpy(object.name, base, strnlen(base, kObjectNameMax));
    const bool duplicate = !object.isWaypoint() && objectNameTaken(object.name, &st);
    if (duplicate) makeUniqueName(base, kObjectNameMax, objectNameTaken, &st, object.name);
    const std::size_t bytes = std::strlen(object.name) + 1;
    // The terminator counts: with 8,190 bytes used, "a" reaches 8,192 and passes, while "ab" would
    // reach 8,193 and fails.
    if (st.registry.objectNameBytes + bytes > static_cast<std::size_t>(kObjectNameBytes)) {
        fail(st, "\nScene has too many object name bytes (MAX:8192)\n");
        return nullptr;
    }
    if (duplicate) report(st, LineKind::warning, "\nWarning \"%s\" is a duplicate name, written as \"%s\"\n", base, object.name);
    object.waypoint = st.object.waypoint;
    st.registry.objectNameBytes = static_cast<uint16_t>(st.registry.objectNameBytes + bytes);
    // base may point into this vector, whose growth can move its elements, so its last use comes
    // before the push.
    st.registry.objects.push_back(object);
    return &st.registry.objects.back();
}

}  // namespace vorla
