// Waypoint objects hand positions to the game: the object #door1 is a
// waypoint of type DOOR, placed by a call Way_DOOR(x, z, y) (with -g
// Way_DOOR(x, y, z)) inside the function named after the output file (with
// -g after the prefix and the output file, and written also when the scene
// has no waypoint, so that every level of a game has one to call). Here the
// section is decided: the types declared, the function's name, each
// waypoint's position; emit/waypoint_text.h writes it.
#include "convert/waypoints.h"

#include <cstring>

#include "common/names.h"
#include "common/numeric.h"
#include "emit/c_file.h"
#include "emit/waypoint_text.h"

namespace vorla {

void waypointTypeName(const char* name, char out[kWaypointTypeMax + 1]) {
    std::size_t n = 0;
    const char* p = isWaypointName(name) ? name + 1 : name;
    while (n < kWaypointTypeMax) {
        char c = p[n];
        if (c == '\0' || (c >= '0' && c <= '9')) break;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        out[n++] = c;
    }
    out[n] = '\0';
}

[[nodiscard]] bool addWaypointName(ConversionState& st, const char* typeName) {
    char* area = reinterpret_cast<char*>(st.tables.scratch);
    std::size_t at = 0;
    for (uint16_t i = 0; i < st.registry.waypointNameCount; ++i) {
        const char* listed = area + at;
        bool equal = false;
        for (std::size_t j = 0; j < kWaypointTypeMax; ++j) {
            if (listed[j] != typeName[j]) break;
            if (listed[j] == '\0') {
                equal = true;
                break;
            }
        }
        if (equal) return false;
        at += std::strlen(listed) + 1;
    }
    const std::size_t length = std::strlen(typeName);
    // Past the end of the area the name is declared again instead of
    // stored; a repeated declaration is still valid C.
    if (at + length + 1 > static_cast<std::size_t>(kScratchBytes)) return true;
    std::memcpy(area + at, typeName, length + 1);
    ++st.registry.waypointNameCount;
    return true;
}

namespace {

// The scene function "Way_<name>" must not be the placing function of a
// waypoint type (a scene DOOR.c with a waypoint #door1), nor a name the
// graphics header or the C library defines.
[[nodiscard]] bool sceneFunctionTaken(const char* candidate, const void* context) {
    const ConversionState& st = *static_cast<const ConversionState*>(context);
    char identifier[4 + kWaypointFunctionMax + 1] = "Way_";
    std::strncat(identifier, candidate, kWaypointFunctionMax);
    if (isReservedIdentifier(identifier)) return true;
    char type[kWaypointTypeMax + 1];
    for (const RegisteredObject& object : st.registry.objects) {
        if (!object.isWaypoint()) continue;
        waypointTypeName(object.name, type);
        if (std::strcmp(type, candidate) == 0) return true;
    }
    return false;
}

}  // namespace

void waypointFunctionName(const ConversionState& st, char out[kWaypointFunctionMax + 1]) {
    char base[kWaypointFunctionMax + 1] = "";
    if (st.profile.waypointFunctionPrefixed()) std::strcat(base, st.streams.file->prefix());
    std::strcat(base, st.streams.file->baseName());
    std::strcpy(out, base);
    if (!sceneFunctionTaken(out, &st)) return;
    makeUniqueName(base, kWaypointFunctionMax, sceneFunctionTaken, &st, out);
    report(st, LineKind::warning, "\nWarning \"%s\" is a duplicate name, written as \"%s\"\n", base, out);
}

std::string writeWaypointSection(ConversionState& st) {
    WaypointSection section;
    section.callsXyz = st.profile.waypointCallsXyz();
    char type[kWaypointTypeMax + 1];
    st.registry.waypointNameCount = 0;
    for (const RegisteredObject& object : st.registry.objects) {
        if (!object.isWaypoint()) continue;
        waypointTypeName(object.name, type);
        if (addWaypointName(st, type)) section.types.emplace_back(type);
    }
    char function[kWaypointFunctionMax + 1];
    waypointFunctionName(st, function);
    section.function = function;
    for (const RegisteredObject& object : st.registry.objects) {
        if (!object.isWaypoint()) continue;
        waypointTypeName(object.name, type);
        // Each waypoint is placed where its own vertex list put it; one
        // without a vertex list stands at the origin.
        Vec3f at{0.0f, 0.0f, 0.0f};
        const int16_t stored = object.waypoint;
        if (stored >= 0 && stored < kMaxWaypoints && st.tables.waypoints != nullptr) at = st.tables.waypoints[stored];
        // -k: where the waypoint's node puts it at the posed frame.
        const ScenePoses& poses = st.keyframe.poses;
        const std::size_t k = static_cast<std::size_t>(&object - st.registry.objects.data());
        if (st.keyframe.planned && k < poses.objectPosed.size() && poses.objectPosed[k]) {
            const Vec3d p = transformPoint(poses.objectMatrix[k], Vec3d{at.x, at.y, at.z});
            at = Vec3f{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
        }
        section.calls.push_back(RecordedWaypoint{truncToInt32(at.x), truncToInt32(at.y), truncToInt32(at.z), type});
    }
    emitWaypointSection(*st.streams.file, section);
    st.record.waypoints.clear();
    if (st.record.active) st.record.waypoints = section.calls;
    return "Way_" + section.function;
}

}  // namespace vorla
