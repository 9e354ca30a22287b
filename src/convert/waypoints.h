// The waypoint section: one extern declaration per waypoint type and the
// function that places every waypoint of the scene, decided from the
// registered waypoints.
#pragma once

#include <cstddef>

#include "state/state.h"

namespace vorla {

// Longest waypoint type name; with its terminator it takes 33 bytes.
constexpr std::size_t kWaypointTypeMax = 32;

// The type of a waypoint named `name` (its leading '#' included): the bytes
// after the '#', lower-case letters made capitals, up to the first digit or
// the terminator, at most 32 of them.
void waypointTypeName(const char* name, char out[kWaypointTypeMax + 1]);

// Longest name of the scene's waypoint function: the prefix (32
// characters, with -g), the output's base name (16, with -g up to 255) and
// a "_<k>" that keeps it apart from the types.
constexpr std::size_t kWaypointFunctionMax = 32 + kWholeOutputBaseNameMax + 8;

// The name of the function that places the scene's waypoints, after its
// "Way_": the output's base name, with -g after the prefix (so that two
// levels written as l1/scene.c and l2/scene.c link into one game), or, when
// a waypoint type or a reserved identifier has that name, the duplicate
// rule's "<name>_2" with its warning.
void waypointFunctionName(const ConversionState& st, char out[kWaypointFunctionMax + 1]);

// Adds a type name to the declared list in scratch. True when it was not
// listed yet (it must be declared), false when it was.
[[nodiscard]] bool addWaypointName(ConversionState& st, const char* typeName);

// Plans the section (the registered waypoints in order, each with the
// position its own vertex list stored) and has it written: the
// declarations and the placing function; with -v the calls are kept for the
// picture. Returns the function's name, "Way_" included.
std::string writeWaypointSection(ConversionState& st);

}  // namespace vorla
