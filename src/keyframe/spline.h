// The keyframer's splines: Kochanek-Bartels (tension, continuity, bias)
// curves through a track's keys with each key's ease, as 3D Studio
// evaluates them.
//
// Between key i at frame f_i and key i+1 the fraction u = (t - f_i) /
// (f_(i+1) - f_i) is first eased (easedFraction, with key i's ease from and
// key i+1's ease to), then a position or scale follows the cubic Hermite
// curve from P_i with the outgoing tangent D_i to P_(i+1) with the incoming
// tangent S_(i+1):
//   S_i = ksm (P_i - P_(i-1)) + ksp (P_(i+1) - P_i)
//   D_i = kdm (P_i - P_(i-1)) + kdp (P_(i+1) - P_i)
// with the weights of tangentWeights; the first key's tangents are the chord
// to the second, the last key's the chord from the one before. A rotation
// track's keys are turns relative to the key before (the first one
// absolute): they are accumulated into absolute quaternions, and between two
// of them the path is the spherical quadrangle (squad) through the control
// points made from the same weights on the logarithms of the turns between
// neighbours. Before the first key and after the last the end values hold.
#pragma once

#include <vector>

#include "keyframe/keyframer.h"
#include "keyframe/transform.h"

namespace vorla {

struct TangentWeights {
    double ksm, ksp;  // the incoming tangent's, of the chord before and the chord after
    double kdm, kdp;  // the outgoing tangent's
};

// Kochanek and Bartels' weights (1984) for a key with `framesBefore` frames
// to the key before and `framesAfter` to the key after, adjusted for unequal
// spacing (each side in proportion to its share of the two), the adjustment
// fading out as |continuity| goes to 1, as 3D Studio does.
[[nodiscard]] TangentWeights tangentWeights(const TrackKey& key, double framesBefore, double framesAfter);

// The ease of one segment: u in [0, 1] mapped to the distance covered when
// the motion speeds up evenly over the first `easeFrom` of the time, runs at
// one speed, and slows down evenly over the last `easeTo` (each 0..1; when
// they add up to more than 1 they are scaled to add up to 1).
[[nodiscard]] double easedFraction(double u, double easeFrom, double easeTo);

// A position or scale track made ready for evaluation; a track without keys
// gives `missing` everywhere.
class VectorSpline {
public:
    VectorSpline(const KeyTrack& track, const Vec3d& missing);
    [[nodiscard]] Vec3d at(double frame) const;
    std::size_t keyCount() const { return frames_.size(); }

private:
    std::vector<double> frames_, easeTo_, easeFrom_;
    std::vector<Vec3d> values_, incoming_, outgoing_;
    Vec3d missing_;
};

// A rotation track made ready for evaluation; without keys, no turn.
class RotationSpline {
public:
    explicit RotationSpline(const KeyTrack& track);
    [[nodiscard]] Quat at(double frame) const;
    std::size_t keyCount() const { return frames_.size(); }
    // The absolute rotation at each key, in frame order.
    const std::vector<Quat>& keyRotations() const { return rotations_; }

private:
    std::vector<double> frames_, easeTo_, easeFrom_;
    std::vector<Quat> rotations_, incoming_, outgoing_;  // keys and squad's control points
};

// The segment of a sorted list of frames that `frame` falls in, and its
// eased fraction: false when the frame is at or before the first or at or
// after the last (index says which end: 0 or the last).
struct SegmentPlace {
    std::size_t index;
    double u;
};
[[nodiscard]] bool findSegment(const std::vector<double>& frames, const std::vector<double>& easeTo,
                               const std::vector<double>& easeFrom, double frame, SegmentPlace& place);

}  // namespace vorla
