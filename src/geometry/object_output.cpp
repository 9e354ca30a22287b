/*
 * Chooses between batched output and a vertex array followed by its display list.
 */
#include "geometry/object_output.h"

#include "emit/emit.h"

namespace vorla {

void writeObject(ConversionState& st) {
    if (st.options.microcode != Microcode::none) {
        writeBatchedObject(st);
        return;
    }
    // Without vertices read, only the display list is written.
    if ((st.object.flags & kObjectVerticesRead) != 0) writeVertexArray(st);
    writeDisplayList(st);
}

}  // namespace vorla
