// Object block (0x4000) and local axes (0x4160).
#include <cstring>

#include "common/names.h"
#include "reader/material_record.h"
#include "reader/reader.h"
#include "reader/walker.h"

namespace vorla {

namespace {

// One byte of an object name as it is stored: the identifier rule, except
// that a leading '#' (the mark of a waypoint) is kept.
char storedNameByte(char c, int position) {
    if (position == 0 && c == kWaypointMark) return c;
    return identifierByte(c);
}

}  // namespace

void readObjectBlock(ConversionState& st) {
    // The material entries before an object are over: the one in work is
    // complete (with -g), before the object's trace begins.
    finishMaterialInWork(st);
    // A new block: nothing of it is loaded or registered yet.
    st.object.waypoint = -1;
    st.object.firstRegistration = static_cast<uint16_t>(st.registry.objects.size());
    st.registry.currentMaterial = -1;  // colour chunks here belong to no material
    st.keyframe.blockHasAxes = false;

    int length = 0;
    bool terminated = false;
    while (length < kObjectNameMax) {
        const int byte = st.streams.input.readByte();
        if (byte < 0) {
            st.object.name[length] = '\0';
            reportUnexpectedEnd(st);
            return;
        }
        if (byte == 0) {
            terminated = true;
            break;
        }
        st.object.name[length] = storedNameByte(static_cast<char>(byte), length);
        ++length;
    }
    st.object.name[length] = '\0';
    // A name of 64 characters or more keeps its first 64; the rest of it, up
    // to its terminator, is read over so that the next header is the
    // object's first sub-chunk.
    while (!terminated) {
        const int byte = st.streams.input.readByte();
        if (byte < 0) {
            reportUnexpectedEnd(st);
            return;
        }
        terminated = byte == 0;
    }

    report(st, LineKind::trace, "Object:\"%s\"\n", st.object.name);
    report(st, LineKind::trace, "Size:%ld\n", static_cast<long>(st.walk.chunkLength));
    st.object.flags &= static_cast<uint8_t>(~(kObjectVerticesRead | kObjectMappingRead));
}

void readLocalAxes(ConversionState& st) {
    report(st, LineKind::trace, "Locals:\n");
    // Twelve floats of the object's local frame: its X, Y and Z axes and its
    // origin. Only -k uses them (to undo them under the keyframer's pose).
    uint8_t axes[48];
    if (!st.streams.input.readExact(axes, sizeof axes)) {
        reportUnexpectedEnd(st);
        return;
    }
    if (!st.options.keyframes) return;
    KeyframeWork& kf = st.keyframe;
    for (int i = 0; i < 12; ++i) kf.blockAxes[i] = loadF32(axes + 4 * i);
    kf.blockHasAxes = true;
    // Objects this block registered before its axes came.
    for (std::size_t k = st.object.firstRegistration; k < kf.objects.size(); ++k) {
        kf.objects[k].hasAxes = true;
        std::memcpy(kf.objects[k].axes, kf.blockAxes, sizeof kf.blockAxes);
    }
}

}  // namespace vorla
