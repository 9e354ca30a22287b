/*
 * Plans what each keyframer node draws and computes the matrices for it. Object nodes are matched
 * by stored name to the registered objects, giving drawings or, for waypoints, a single chosen
 * node; one NodePoser then fills a shared pose buffer, first for the posed frame and then for each
 * frame of the segment. The posed results must be taken before the baking loop reuses that buffer.
 * Problems become notes and do not stop the work, and a segment too large to bake still returns
 * its posed matrices.
 */
#include "keyframe/scene_poses.h"

#include "common/names.h"

namespace vorla {

std::string storedNodeName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size() && i < 64; ++i) {
        const char c = name[i];
        out += i == 0 && c == kWaypointMark ? c : identifierByte(c);
    }
    return out;
}

namespace {

void noteTracks(const KeyframeNode& node, const std::string& name, std::vector<PoseNote>& notes) {
    // The three tracks share one note: 2 keys left out of position and 1 out of scale give a count
    // of 3.
    const uint32_t left = node.position.nonFiniteKeys + node.rotation.nonFiniteKeys + node.scale.nonFiniteKeys;
    if (left != 0) notes.push_back(PoseNote{PoseNoteKind::nonFiniteKeys, name, left});
    if (node.hasHideTrack) notes.push_back(PoseNote{PoseNoteKind::hideTrack, name, 0});
}

bool hasMovingTrack(const KeyframeNode& node) {
    return node.position.keys.size() > 1 || node.rotation.keys.size() > 1 || node.scale.keys.size() > 1;
}

}  // namespace

ScenePoses planScenePoses(const Keyframer& keyframer, const std::vector<MeshPlacement>& objects,
                          const AxisMap& axes, bool frameGiven, uint32_t frame) {
    ScenePoses out;
    const auto& nodes = keyframer.nodes;
    if (keyframer.hasSegment) {
        out.firstFrame = keyframer.segmentFirst;
        out.lastFrame = keyframer.segmentLast;
        // A reversed segment shrinks to its first frame: 30 to 10 is noted with count 10 and
        // becomes 30 to 30. This keeps the frame count below from wrapping.
        if (out.lastFrame < out.firstFrame) {
            out.notes.push_back(PoseNote{PoseNoteKind::shortSegment, "", out.lastFrame});
            out.lastFrame = out.firstFrame;
        }
    }
    // A given frame is not limited to the segment; outside a track's keys the splines hold their
    // end values.
    out.posedFrame = frameGiven ? frame : out.firstFrame;

    const Hierarchy hierarchy = resolveHierarchy(keyframer);
    for (const HierarchyNote& n : hierarchy.notes) {
        const KeyframeNode& node = nodes[n.node];
        out.notes.push_back(PoseNote{n.problem == HierarchyProblem::missingParent ? PoseNoteKind::missingParent
                                                                                   : PoseNoteKind::parentCycle,
                                     storedNodeName(node.name), node.parentId});
    }

    // Each object's inverse local axes, once.
    std::vector<Mat4> inverse(objects.size());
    std::vector<bool> inverted(objects.size(), false);
    out.objectMatrix.assign(objects.size(), Mat4{});
    out.objectPosed.assign(objects.size(), false);
    // nodes.size() stands for "no node yet", being one past the last valid index.
    std::vector<std::size_t> waypointNode(objects.size(), nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const KeyframeNode& node = nodes[k];
        const std::string name = storedNodeName(node.name);
        if (node.kind != NodeKind::object) continue;
        // Counted before dummies are skipped, since a dummy draws nothing itself but can carry
        // moving children.
        out.animated = out.animated || hasMovingTrack(node);
        if (isDummy(node)) {
            noteTracks(node, storedNodeName(node.instance), out.notes);
            continue;
        }
        noteTracks(node, name, out.notes);
        std::size_t found = objects.size();
        for (std::size_t o = 0; o < objects.size() && found == objects.size(); ++o) {
            if (objects[o].name == name) found = o;
        }
        if (found == objects.size()) {
            out.notes.push_back(PoseNote{PoseNoteKind::noObject, name, 0});
            continue;
        }
        // Inverting on first use means an object drawn by several nodes is inverted once and gets
        // at most one singularAxes note. After a failure it is still drawn, with the identity in
        // place of the inverse.
        if (!inverted[found]) {
            inverted[found] = true;
            if (!invertAffine(localAxesMatrix(objects[found].axes), inverse[found])) {
                out.notes.push_back(PoseNote{PoseNoteKind::singularAxes, objects[found].name, 0});
                inverse[found] = Mat4{};
            }
        }
        if (objects[found].waypoint) {
            // The first matching node wins, and a waypoint gets no drawing, so it is posed but
            // never baked.
            if (waypointNode[found] == nodes.size()) waypointNode[found] = k;
            continue;
        }
        out.drawings.push_back(NodeDrawing{k, static_cast<uint16_t>(found)});
    }
    // Camera and light nodes count as moving by their position alone.
    for (const KeyframeNode& node : nodes) {
        if (node.kind != NodeKind::object && node.position.keys.size() > 1) out.animated = true;
    }

    const NodePoser poser(keyframer, hierarchy);
    std::vector<Mat4> poses;
    // Captures `poses` by reference, so it yields the matrix for whichever frame pose() filled in
    // last.
    const auto drawing = [&](const NodeDrawing& d) {
        return drawingMatrix(axes, poses[d.node], nodes[d.node].pivot, inverse[d.object]);
    };
    poser.pose(out.posedFrame, poses);
    for (const NodeDrawing& d : out.drawings) {
        const Mat4 m = drawing(d);
        out.posed.push_back(encodeFixedMatrix(m));
        // When several nodes draw one object, the first in the keyframer's order sets its matrix,
        // kept here before the fixed-point encoding.
        if (!out.objectPosed[d.object]) {
            out.objectPosed[d.object] = true;
            out.objectMatrix[d.object] = m;
        }
    }
    for (std::size_t o = 0; o < objects.size(); ++o) {
        const std::size_t k = waypointNode[o];
        if (k == nodes.size()) continue;
        out.objectPosed[o] = true;
        out.objectMatrix[o] = drawingMatrix(axes, poses[k], nodes[k].pivot, inverse[o]);
    }
    if (!out.animated || out.drawings.empty()) return out;
    // Widened to 64 bits because a segment from 0 to 0xFFFFFFFF has 2^32 frames, one more than 32
    // bits hold.
    const uint64_t frames = static_cast<uint64_t>(out.lastFrame) - out.firstFrame + 1;
    // Testing the frame count first bounds the product. The matrix limit can refuse short segments
    // too: 1000 frames allow 4194 drawings, and 4195 would exceed 4194304 matrices.
    if (frames > kMaxBakedFrames || frames * out.drawings.size() > kMaxBakedMatrices) {
        out.tooLong = true;
        return out;
    }
    out.frames.reserve(static_cast<std::size_t>(frames) * out.drawings.size());
    // The 64-bit counter can pass a lastFrame of 0xFFFFFFFF and so end the loop. Drawing d at
    // frame f lands at (f - firstFrame) * drawings.size() + d.
    for (uint64_t f = out.firstFrame; f <= out.lastFrame; ++f) {
        poser.pose(static_cast<double>(f), poses);
        for (const NodeDrawing& d : out.drawings) out.frames.push_back(encodeFixedMatrix(drawing(d)));
    }
    return out;
}

}  // namespace vorla
