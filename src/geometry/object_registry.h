// The scene registry: every object a face list creates, in file order, under
// the name it is written with, with the waypoint its block stored.
#pragma once

#include "state/state.h"

namespace vorla {

// Appends the current object to the scene registry under its registered
// name (a mesh name whose identifiers another object's take, or a type of the
// graphics header, gets a "_k" suffix, which also becomes the object's name). False, failed with its message (fail()),
// when a registry capacity would be exceeded.
[[nodiscard]] bool registerObject(ConversionState& st);

}  // namespace vorla
