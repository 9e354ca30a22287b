// The keyframer applied to a converted scene: which registered object each
// node draws, the problems worth a warning, and the matrices of every
// drawing at the posed frame and, when something moves, at every frame of
// the segment, in the console's fixed-point form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "keyframe/fixed_matrix.h"
#include "keyframe/keyframer.h"
#include "keyframe/pose.h"

namespace vorla {

// A registered object as the keyframer finds it: its name as the object
// block stored it (before a duplicate's suffix) and its local axes (0x4160;
// without the chunk the identity).
struct MeshPlacement {
    std::string name;
    bool waypoint = false;
    bool hasAxes = false;
    float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

enum class PoseNoteKind : uint8_t {
    missingParent,   // count: the parent id
    parentCycle,
    noObject,        // an object node whose name no object has
    singularAxes,    // an object's local axes cannot be inverted
    hideTrack,
    nonFiniteKeys,   // count: the keys left out
    shortSegment,    // the segment ends before it begins; count: its last frame
};

struct PoseNote {
    PoseNoteKind kind;
    std::string name;  // the node's or object's name, as an object name is stored
    uint32_t count = 0;
};

struct NodeDrawing {
    std::size_t node;  // in Keyframer::nodes
    uint16_t object;   // the registered object it draws
};

// The frames a scene can bake: more are refused.
constexpr uint32_t kMaxBakedFrames = 65536;
constexpr std::size_t kMaxBakedMatrices = std::size_t{1} << 22;

struct ScenePoses {
    std::vector<NodeDrawing> drawings;  // one matrix each, in the keyframer's order
    uint32_t posedFrame = 0;
    uint32_t firstFrame = 0, lastFrame = 0;  // the segment (0, 0 without one)
    bool animated = false;                   // a track has more than one key
    bool tooLong = false;                    // the segment has more frames than can be baked
    std::vector<FixedMatrix> posed;          // drawings.size() at the posed frame
    std::vector<FixedMatrix> frames;         // frame-major: (last - first + 1) x drawings, when animated
    // Per registered object: the matrix of the first node drawing it at the
    // posed frame (for a waypoint, the one its position goes through), and
    // whether there is one.
    std::vector<Mat4> objectMatrix;
    std::vector<bool> objectPosed;
    std::vector<PoseNote> notes;
};

// The keyframer's node name as an object block would have stored it: each
// byte by the identifier rule (a leading '#' kept), at most 64 of them.
[[nodiscard]] std::string storedNodeName(const std::string& name);

// Resolves the hierarchy, matches object nodes to the objects (a node's
// name to the first object stored under it), and bakes the matrices
// A N(t) T(-pivot) M^-1 A^-1 of every drawing. `frame` is the posed frame
// when given; else the segment's first.
[[nodiscard]] ScenePoses planScenePoses(const Keyframer& keyframer, const std::vector<MeshPlacement>& objects,
                                        const AxisMap& axes, bool frameGiven, uint32_t frame);

}  // namespace vorla
