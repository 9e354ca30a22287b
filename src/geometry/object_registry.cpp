#include "geometry/object_registry.h"

#include <cstring>

#include "common/names.h"
#include "geometry/geometry.h"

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
    std::size_t position = 0;
    while (position < st.registry.nameListLength) {
        const char* name = st.tables.nameList + position;
        const std::size_t length = strnlen(name, st.registry.nameListLength - position);
        if (!isWaypointName(name)) {
            ObjectIdentifiers taken;
            objectIdentifiers(st.options.prefix, name, taken);
            if (identifiersMeet(wanted, taken)) return true;
        }
        position += length + 1;
    }
    return false;
}

}  // namespace

[[nodiscard]] bool registerObject(ConversionState& st) {
    if (st.registry.objectCount >= kMaxObjects) {
        fail(st, "\nScene has too many objects (MAX:256)\n");
        return false;
    }
    char name[kObjectNameMax + 1];
    std::memcpy(name, st.object.name, sizeof name);
    name[kObjectNameMax] = '\0';
    const bool duplicate = !isWaypointName(name) && objectNameTaken(name, &st);
    if (duplicate) makeUniqueName(st.object.name, kObjectNameMax, objectNameTaken, &st, name);
    const std::size_t bytes = std::strlen(name) + 1;
    if (st.registry.nameListLength + bytes > static_cast<std::size_t>(kNameListBytes)) {
        fail(st, "\nScene has too many object name bytes (MAX:8192)\n");
        return false;
    }
    if (duplicate) {
        report(st, LineKind::warning, "\nWarning \"%s\" is a duplicate name, written as \"%s\"\n", st.object.name, name);
        std::memcpy(st.object.name, name, bytes);
    }
    std::memcpy(st.tables.nameList + st.registry.nameListLength, name, bytes);
    st.registry.nameListLength = static_cast<uint16_t>(st.registry.nameListLength + bytes);
    st.registry.registeredWaypoint[st.registry.objectCount] = st.object.waypoint;
    ++st.registry.objectCount;
    return true;
}

}  // namespace vorla
