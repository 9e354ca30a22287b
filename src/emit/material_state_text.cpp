// The material state lines are the scene list's own (writeSceneCommand), so
// each command's text is written in one place.
#include "emit/material_state_text.h"

#include "emit/emit.h"

namespace vorla {

void writeMaterialStateLine(TextWriter& out, const MaterialStateCommand& c, const char* prefix,
                            const char* materialName, const char* objectName) {
    writeSceneCommand(out, prefix != nullptr ? prefix : "", sceneCommandOf(c, nullptr),
                      materialName != nullptr ? materialName : "", objectName != nullptr ? objectName : "");
}

}  // namespace vorla
