/*
 * Turns the flat node list into matrices in two stages. resolveHierarchy maps parent ids to
 * indices, cuts cycles and lists parents before children; NodePoser then walks that list,
 * multiplying each node's spline-made local matrix onto its parent's finished one. NodePoser
 * stores a reference to the Hierarchy, which must therefore outlive it and stay unchanged. axisMap
 * and drawingMatrix wrap a node's pose so that it applies to vertices already scaled and swapped.
 */
#include "keyframe/pose.h"

#include <cmath>

namespace vorla {

Hierarchy resolveHierarchy(const Keyframer& keyframer) {
    const auto& nodes = keyframer.nodes;
    const std::size_t n = nodes.size();
    Hierarchy h;
    h.parent.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (nodes[i].parentId == kNoParentNode) continue;
        bool found = false;
        // The search stops at the first match, so of nodes sharing an id the earliest becomes the
        // parent. A node may match itself here; the walk below cuts that as a cycle of one.
        for (std::size_t j = 0; j < n && !found; ++j) {
            if (nodes[j].id == nodes[i].parentId) {
                h.parent[i] = static_cast<int32_t>(j);
                found = true;
            }
        }
        if (!found) h.notes.push_back(HierarchyNote{HierarchyProblem::missingParent, i});
    }
    // Cycles: from each node not yet placed, follow the parents; reaching a
    // node of this same walk closes a cycle, broken at its first node.
    enum : uint8_t { unseen, walking, done };
    std::vector<uint8_t> mark(n, unseen);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < n; ++start) {
        path.clear();
        std::size_t at = start;
        // Earlier walks have left their nodes `done`, so meeting `walking` can only mean this walk
        // has come back on itself.
        while (mark[at] == unseen) {
            mark[at] = walking;
            path.push_back(at);
            if (h.parent[at] < 0) break;
            at = static_cast<std::size_t>(h.parent[at]);
        }
        // A walk that ended at a root also leaves `at` marked `walking`; its negative parent tells
        // it from a cycle.
        if (mark[at] == walking && h.parent[at] >= 0 && path.size() > 0) {
            // `at` is on the path and its parent chain leads back to it.
            std::size_t first = at;
            // Goes once round the cycle alone, leaving out the nodes that led into it. With
            // parents {2, 2, 1} the walk from 0 returns to 2, the cycle is 2 and 1, and node 1
            // becomes the root while 0 keeps its parent.
            for (std::size_t k = at;;) {
                if (k < first) first = k;
                k = static_cast<std::size_t>(h.parent[k]);
                if (k == at) break;
            }
            h.parent[first] = -1;
            h.notes.push_back(HierarchyNote{HierarchyProblem::parentCycle, first});
        }
        for (const std::size_t k : path) mark[k] = done;
    }
    // Parents before children: a node after its chain of parents.
    std::vector<bool> placed(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        path.clear();
        // Ends only because the cycles are already cut. Parents {2, -1, 1} give the path 0, 2, 1,
        // which reversed yields the order 1, 2, 0.
        for (std::size_t k = i; !placed[k];) {
            path.push_back(k);
            if (h.parent[k] < 0) break;
            k = static_cast<std::size_t>(h.parent[k]);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            placed[*it] = true;
            h.order.push_back(*it);
        }
    }
    return h;
}

NodePoser::NodePoser(const Keyframer& keyframer, const Hierarchy& hierarchy) : hierarchy_(hierarchy) {
    tracks_.reserve(keyframer.nodes.size());
    for (const KeyframeNode& node : keyframer.nodes) {
        // The fallbacks, zero for position and one for scale, make a missing track's matrix the
        // identity.
        tracks_.push_back(Tracks{node.kind != NodeKind::object, VectorSpline(node.position, Vec3d{}),
                                 RotationSpline(node.rotation), VectorSpline(node.scale, Vec3d{1.0, 1.0, 1.0})});
    }
}

Mat4 NodePoser::localPose(std::size_t node, double frame) const {
    const Tracks& t = tracks_[node];
    const Mat4 place = translation(t.position.at(frame));
    if (t.placesOnly) return place;
    return place * rotation(t.rotation.at(frame)) * scaling(t.scale.at(frame));
}

bool NodePoser::animated(std::size_t node) const {
    const Tracks& t = tracks_[node];
    return t.position.keyCount() > 1 || t.rotation.keyCount() > 1 || t.scale.keyCount() > 1;
}

void NodePoser::pose(double frame, std::vector<Mat4>& poses) const {
    poses.resize(tracks_.size());
    for (const std::size_t k : hierarchy_.order) {
        const Mat4 local = localPose(k, frame);
        const int32_t p = hierarchy_.parent[k];
        // The parent's entry already holds this frame's matrix because of the order; otherwise it
        // could be a leftover from the caller's previous frame.
        poses[k] = p < 0 ? local : poses[static_cast<std::size_t>(p)] * local;
    }
}

AxisMap axisMap(double scaleX, double scaleY, double scaleZ, bool swapYZ) {
    // Also gives 0 for a scale so small that its reciprocal overflows, keeping infinities out of
    // the matrices.
    auto invert = [](double s) { return s != 0.0 && std::isfinite(1.0 / s) ? 1.0 / s : 0.0; };
    const Mat4 scale = scaling(Vec3d{scaleX, scaleY, scaleZ});
    const Mat4 unscale = scaling(Vec3d{invert(scaleX), invert(scaleY), invert(scaleZ)});
    Mat4 swap;
    if (swapYZ) {
        swap.m[1][1] = swap.m[2][2] = 0.0;
        swap.m[1][2] = swap.m[2][1] = 1.0;
    }
    // The swap is its own inverse, so undoing A means swapping first and unscaling after. With
    // scale 2 and the swap, (1, 2, 3) goes to (2, 6, 4) and back.
    return AxisMap{swap * scale, unscale * swap};
}

Mat4 drawingMatrix(const AxisMap& axes, const Mat4& nodePose, const float pivot[3], const Mat4& meshInverse) {
    const Mat4 unpivot = translation(Vec3d{-static_cast<double>(pivot[0]), -static_cast<double>(pivot[1]),
                                           -static_cast<double>(pivot[2])});
    return axes.forward * nodePose * unpivot * meshInverse * axes.inverse;
}

}  // namespace vorla
