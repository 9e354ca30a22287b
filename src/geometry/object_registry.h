// The scene registry: every object a face list creates, in file order, under
// the name it is written with, with the waypoint its block stored.
#pragma once

#include "state/state.h"

namespace vorla {

// Appends a record of the current object to the scene registry and returns
// it. Its name is the block's (after a registration of the same block, the
// name that one is written with); a mesh name whose identifiers another
// object's take, or a type of the graphics header, gets a "_k" suffix, with
// a warning. Null, failed with its message (fail()), when a registry
// capacity would be exceeded (256 objects, 8,192 bytes of names with their
// terminators); nothing is registered then.
[[nodiscard]] RegisteredObject* registerObject(ConversionState& st);

// The name the current object block is known by: the name its latest
// registration is written with, or before any the name as read.
const char* currentObjectName(const ConversionState& st);

}  // namespace vorla
