// The scene list's material state commands as lines of a Gfx list, one
// command a line.
#pragma once

#include "common/writer.h"
#include "gfx/material_state.h"

namespace vorla {

// Writes `command` as a list line. A texture load names the texel array
// Text_<prefix><materialName>, an object call the list
// Vtx_<prefix><objectName>_dl; the names that a command does not use may be
// null.
void writeMaterialStateLine(TextWriter& out, const MaterialStateCommand& command, const char* prefix,
                            const char* materialName, const char* objectName);

}  // namespace vorla
