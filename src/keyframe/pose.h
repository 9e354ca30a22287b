// The keyframer's hierarchy and the pose of every node at a frame:
//   N(t) = N_parent(t) T(position(t)) R(rotation(t)) S(scale(t))
// (a missing track is the identity for its part; camera, target and light
// nodes have a position only). A mesh drawn by a node stands at
//   N(t) T(-pivot) M^-1 v
// with M the mesh's local axes (0x4160) and v a vertex as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "keyframe/keyframer.h"
#include "keyframe/spline.h"
#include "keyframe/transform.h"

namespace vorla {

enum class HierarchyProblem : uint8_t {
    missingParent,  // the parent id names no node
    parentCycle,    // the node's parents lead back to it
};

struct HierarchyNote {
    HierarchyProblem problem;
    std::size_t node;  // index in Keyframer::nodes
};

struct Hierarchy {
    std::vector<int32_t> parent;     // index of each node's parent, -1 for a root
    std::vector<std::size_t> order;  // every node, each after its parent
    std::vector<HierarchyNote> notes;
};

// Each node's parent is the first node of its parent id. A node whose parent
// id names no node, and the first node (in the chunk's order) of every
// cycle of parents, are taken as roots, each with a note.
[[nodiscard]] Hierarchy resolveHierarchy(const Keyframer& keyframer);

// The splines of every node, made once; pose() evaluates them at any frame.
class NodePoser {
public:
    NodePoser(const Keyframer& keyframer, const Hierarchy& hierarchy);
    // N(frame) of every node, in the keyframer's order, into `poses`.
    void pose(double frame, std::vector<Mat4>& poses) const;
    // The node's own part T R S (without its parents).
    [[nodiscard]] Mat4 localPose(std::size_t node, double frame) const;
    // Some track of the node's has more than one key.
    [[nodiscard]] bool animated(std::size_t node) const;

private:
    struct Tracks {
        bool placesOnly;
        VectorSpline position;
        RotationSpline rotation;
        VectorSpline scale;
    };
    std::vector<Tracks> tracks_;
    const Hierarchy& hierarchy_;
};

// The scale and axis swap of the options, A, and its inverse (a zero scale
// is inverted as 0, which keeps what little the written vertices hold).
struct AxisMap {
    Mat4 forward, inverse;
};
[[nodiscard]] AxisMap axisMap(double scaleX, double scaleY, double scaleZ, bool swapYZ);

// The matrix that takes a vertex as written (scaled and swapped) to where
// node pose N puts it, scaled and swapped: A N T(-pivot) M^-1 A^-1.
[[nodiscard]] Mat4 drawingMatrix(const AxisMap& axes, const Mat4& nodePose, const float pivot[3],
                                 const Mat4& meshInverse);

}  // namespace vorla
