/*
 * Turns the keyframer chunk's bytes into the scene's poses, kept in the conversion state. The body
 * is read whole into memory, parsed, then planned against the objects registered so far, so those
 * must be in place before the call. Problems found in planning come back as notes and are printed
 * as warnings, while a bad length, a short or unparsable body and an overlong segment are reported
 * as failures.
 */
#include "reader/keyframes.h"

#include <vector>

#include "keyframe/keyframer_chunk.h"
#include "reader/walker.h"

namespace vorla {

namespace {

// The count means something else for each kind that prints it: the parent's node number, the
// number of keys left out, or the segment's end frame.
void reportNote(const ConversionState& st, const PoseNote& note) {
    const char* name = note.name.c_str();
    switch (note.kind) {
    case PoseNoteKind::missingParent:
        report(st, LineKind::warning, "\nWarning \"%s\" names parent node %u, which the keyframer does not hold; it is taken as a root\n",
               name, note.count);
        break;
    case PoseNoteKind::parentCycle:
        report(st, LineKind::warning, "\nWarning \"%s\" is among its own parents in the keyframer; it is taken as a root\n", name);
        break;
    case PoseNoteKind::noObject:
        report(st, LineKind::warning, "\nWarning \"%s\" is a keyframer node of no object; it is read over\n", name);
        break;
    case PoseNoteKind::singularAxes:
        report(st, LineKind::warning, "\nWarning \"%s\" has local axes that cannot be inverted; they are taken as the identity\n", name);
        break;
    case PoseNoteKind::hideTrack:
        report(st, LineKind::warning, "\nWarning \"%s\" has a hide track; it is drawn in every frame\n", name);
        break;
    case PoseNoteKind::nonFiniteKeys:
        report(st, LineKind::warning, "\nWarning \"%s\" has %u keyframer keys that are not numbers; they are left out\n", name,
               note.count);
        break;
    case PoseNoteKind::shortSegment:
        report(st, LineKind::warning, "\nWarning: the keyframer's segment ends at frame %u, before it begins; its first frame alone is written\n",
               note.count);
        break;
    }
}

}  // namespace

void readKeyframerChunk(ConversionState& st) {
    if (!st.options.keyframes) return;
    // The length counts its own 6-byte header, so a smaller one would wrap round in the unsigned
    // subtraction below.
    if (st.walk.chunkLength < 6) {
        reportBadChunkLength(st);
        return;
    }
    // The chunk is read up to its end or the file's, whichever comes first.
    uint64_t length = static_cast<uint32_t>(st.walk.chunkLength) - 6u;
    // Bounding the length before the allocation keeps a false one from asking for more memory than
    // the file has bytes left.
    if (length > st.streams.input.remaining()) length = st.streams.input.remaining();
    std::vector<uint8_t> body(static_cast<std::size_t>(length));
    if (!st.streams.input.readExact(body.data(), body.size())) {
        reportUnexpectedEnd(st);
        return;
    }
    report(st, LineKind::trace, "Keyframer:%lu bytes\n", static_cast<unsigned long>(length));
    const KeyframerRead read = readKeyframer(body.data(), body.size());
    if (read.status != KeyframerStatus::ok) {
        reportUnexpectedEnd(st);
        return;
    }
    const AxisMap axes = axisMap(st.options.scaleX, st.options.scaleY, st.options.scaleZ, st.options.swapAxes);
    // A reference into the state: the plan is stored there even when it turns out too long below.
    ScenePoses& poses = st.keyframe.poses;
    poses = planScenePoses(read.keyframer, st.keyframe.objects, axes, st.options.keyframeFrameGiven,
                           st.options.keyframeFrame);
    // The notes go out before the length check, so their warnings appear even when the segment is
    // then refused.
    for (const PoseNote& note : poses.notes) reportNote(st, note);
    if (poses.tooLong) {
        // Both end frames count, hence the added one: frames 10 to 14 are 5.
        fail(st, "\nError: the keyframer's segment of %lu frames is longer than the %u frames that can be written\n",
             static_cast<unsigned long>(poses.lastFrame) - poses.firstFrame + 1, kMaxBakedFrames);
        return;
    }
    // Set only here, so no early return above marks the poses as planned.
    st.keyframe.planned = true;
}

}  // namespace vorla
