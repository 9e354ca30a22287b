// The keyframer of a .3ds scene (chunk 0xB000) as records: the animation
// segment, and one record per node with its place in the hierarchy, its
// pivot and its position, rotation and scale tracks, as the chunks store
// them (keys sorted by frame, keys with a value that is not a number left
// out). Nothing here is evaluated; keyframe/spline.h and keyframe/pose.h do
// that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorla {

constexpr uint16_t kNoParentNode = 0xFFFF;

// The node chunks: an object node is a mesh's drawing or a dummy; the
// others draw nothing but place their children by their position track.
enum class NodeKind : uint8_t { object, ambient, camera, cameraTarget, omniLight, spotTarget, spotLight };

// One key. The spline parameters absent from the key (its flags) are 0.
// value: position and scale x, y, z; rotation the angle in radians, then the
// axis x, y, z.
struct TrackKey {
    uint32_t frame = 0;
    float tension = 0.0f, continuity = 0.0f, bias = 0.0f;
    float easeTo = 0.0f, easeFrom = 0.0f;
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct KeyTrack {
    uint16_t flags = 0;
    std::vector<TrackKey> keys;  // in frame order, no two at one frame
    // Keys of the chunk left out because a value of theirs is not a number.
    uint32_t nonFiniteKeys = 0;
};

struct KeyframeNode {
    NodeKind kind = NodeKind::object;
    uint16_t id = 0;  // 0xB030, or the node's place among the nodes without one
    std::string name;      // the header's name as stored: an object's, or "$$$DUMMY"
    std::string instance;  // 0xB011: a dummy's own name, or the name of one more drawing
    uint16_t flags1 = 0, flags2 = 0;
    uint16_t parentId = kNoParentNode;
    float pivot[3] = {0.0f, 0.0f, 0.0f};
    KeyTrack position, rotation, scale;
    bool hasHideTrack = false;
    bool hasHeader = false;  // a 0xB010 chunk was read
};

struct Keyframer {
    uint16_t revision = 0;
    std::string name;             // the header's scene name
    uint32_t animationLength = 0;  // the header's
    bool hasSegment = false;
    uint32_t segmentFirst = 0, segmentLast = 0;
    bool hasCurrentFrame = false;
    uint32_t currentFrame = 0;
    std::vector<KeyframeNode> nodes;  // in the order of the chunk
};

// The dummy's name in a node header.
inline constexpr const char* kDummyNodeName = "$$$DUMMY";

inline bool isDummy(const KeyframeNode& node) { return node.kind == NodeKind::object && node.name == kDummyNodeName; }

}  // namespace vorla
