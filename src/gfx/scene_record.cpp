#include "gfx/scene_record.h"

namespace vorla {

void recordDrawnTriangles(const ObjectList& list, uint8_t bufferSlots, RecordedObject& object, ReplayResult& scratch) {
    object.faulty = !replayList(list, static_cast<uint32_t>(object.entries.size()), bufferSlots, scratch);
    object.corners.clear();
    // The replay checked every entry against the array's size.
    if (!object.faulty) object.corners.assign(scratch.entries.begin(), scratch.entries.end());
    object.corners.shrink_to_fit();
}

}  // namespace vorla
