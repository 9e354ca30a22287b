/*
 * Prepares keyframe tracks once and then evaluates them at arbitrary frames. The constructors drop
 * repeated frames and precompute tangents or control points for each kept key; at() has
 * findSegment choose the segment and ease the fraction, then blends the two keys around it.
 * Vectors use a Hermite curve, rotations three slerps. The per-key arrays run in parallel, and the
 * code relies on strictly increasing frames, which collectFrames provides when the track is
 * sorted.
 */
#include "keyframe/spline.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

double clampUnit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

Vec3d operator-(const Vec3d& a, const Vec3d& b) { return Vec3d{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3d weighted(double ka, const Vec3d& a, double kb, const Vec3d& b) {
    return Vec3d{ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z};
}
Quat weighted(double ka, const Quat& a, double kb, const Quat& b) {
    return Quat{ka * a.w + kb * b.w, ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z};
}

// The frames and eases of a track's keys; of keys at one frame only the last
// is kept (the track is sorted), and `keep` lists the keys kept.
void collectFrames(const KeyTrack& track, std::vector<double>& frames, std::vector<double>& easeTo,
                   std::vector<double>& easeFrom, std::vector<std::size_t>& keep) {
    const auto& keys = track.keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Skipping every key whose successor has the same frame leaves the last of each run:
        // frames 0, 10, 10, 20 keep keys 0, 2 and 3. No two kept frames are equal, so the
        // divisions by frame distance never meet zero.
        if (i + 1 < keys.size() && keys[i + 1].frame == keys[i].frame) continue;
        keep.push_back(i);
        frames.push_back(static_cast<double>(keys[i].frame));
        easeTo.push_back(clampUnit(keys[i].easeTo));
        easeFrom.push_back(clampUnit(keys[i].easeFrom));
    }
}

Vec3d hermite(const Vec3d& p0, const Vec3d& d0, const Vec3d& s1, const Vec3d& p1, double u) {
    const double u2 = u * u, u3 = u2 * u;
    // At u = 0 only h00 is 1 and at u = 1 only h01, the rest being 0, so the curve passes through
    // both keys whatever the tangents. At u = 0.5 the point weights are 0.5 each and the tangent
    // weights 0.125 and -0.125.
    const double h00 = 2 * u3 - 3 * u2 + 1, h01 = -2 * u3 + 3 * u2, h10 = u3 - 2 * u2 + u, h11 = u3 - u2;
    return Vec3d{h00 * p0.x + h01 * p1.x + h10 * d0.x + h11 * s1.x,
                 h00 * p0.y + h01 * p1.y + h10 * d0.y + h11 * s1.y,
                 h00 * p0.z + h01 * p1.z + h10 * d0.z + h11 * s1.z};
}

}  // namespace

TangentWeights tangentWeights(const TrackKey& key, double framesBefore, double framesAfter) {
    // The two distances must not both be zero. With 10 frames before and 30 after, the average is
    // 20, fp is 0.5 and fn 1.5; with tension, continuity and bias at 0 both incoming weights are
    // 0.25 and both outgoing ones 0.75.
    const double average = 0.5 * (framesBefore + framesAfter);
    double fp = framesBefore / average, fn = framesAfter / average;
    const double c = std::fabs(static_cast<double>(key.continuity));
    // Blends the factor towards 1 by c: 0.5 stays 0.5 at c = 0 and becomes 1 at c = 1.
    fp = fp + c - c * fp;
    fn = fn + c - c * fn;
    // Tension 1 makes this 0 and with it all four weights, so the tangents vanish at the key;
    // tension -1 doubles the default 0.5.
    const double half = 0.5 * (1.0 - key.tension);
    const double cm = 1.0 - key.continuity, cp = 1.0 + key.continuity;
    const double bm = 1.0 - key.bias, bp = 1.0 + key.bias;
    return TangentWeights{half * cm * bp * fp, half * cp * bm * fp, half * cp * bp * fn, half * cm * bm * fn};
}

double easedFraction(double u, double easeFrom, double easeTo) {
    easeFrom = clampUnit(easeFrom);
    easeTo = clampUnit(easeTo);
    const double sum = easeFrom + easeTo;
    if (sum == 0.0) return u;
    // Keeps the two ramps from overlapping: eases of 1 and 1 become 0.5 and 0.5, leaving no
    // stretch at constant speed.
    if (sum > 1.0) {
        easeFrom /= sum;
        easeTo /= sum;
    }
    // The top speed k covers the whole distance 1 = k (1 - (easeFrom + easeTo) / 2).
    const double k = 2.0 / (2.0 - easeFrom - easeTo);
    // The strict comparisons, here and for the slowdown, keep a zero ease from being a divisor
    // while u is in [0, 1]. The pieces join: with ease from 0.5 and ease to 0, k is 4/3 and both
    // this formula and the linear one give 1/3 at u = 0.5.
    if (u < easeFrom) return 0.5 * k * u * u / easeFrom;
    if (u > 1.0 - easeTo) {
        const double rest = 1.0 - u;
        return 1.0 - 0.5 * k * rest * rest / easeTo;
    }
    return k * (u - 0.5 * easeFrom);
}

bool findSegment(const std::vector<double>& frames, const std::vector<double>& easeTo,
                 const std::vector<double>& easeFrom, double frame, SegmentPlace& place) {
    const std::size_t n = frames.size();
    // `place` stays untouched here, so callers handle an empty track before using its index.
    if (n == 0) return false;
    if (!(frame > frames.front())) {  // also a frame that is not a number
        place = SegmentPlace{0, 0.0};
        return false;
    }
    if (frame >= frames.back()) {
        place = SegmentPlace{n - 1, 0.0};
        return false;
    }
    // The end checks above guarantee that key i + 1 exists. For frames 0, 10, 30 and frame 15,
    // upper_bound finds index 2, so i is 1 and u is 5 / 20 = 0.25 before easing.
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(frames.begin(), frames.end(), frame) - frames.begin()) - 1;
    const double u = (frame - frames[i]) / (frames[i + 1] - frames[i]);
    place = SegmentPlace{i, easedFraction(u, easeFrom[i], easeTo[i + 1])};
    return true;
}

VectorSpline::VectorSpline(const KeyTrack& track, const Vec3d& missing) : missing_(missing) {
    std::vector<std::size_t> keep;
    collectFrames(track, frames_, easeTo_, easeFrom_, keep);
    const std::size_t n = keep.size();
    for (const std::size_t k : keep) {
        const float* v = track.keys[k].value;
        values_.push_back(Vec3d{v[0], v[1], v[2]});
    }
    incoming_.assign(n, Vec3d{});
    outgoing_.assign(n, Vec3d{});
    // A single key needs no tangents, because findSegment then returns false for every frame.
    if (n < 2) return;
    // With just two keys both tangents equal the chord, and the Hermite curve reduces to a
    // straight line between them.
    incoming_[0] = outgoing_[0] = values_[1] - values_[0];
    incoming_[n - 1] = outgoing_[n - 1] = values_[n - 1] - values_[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // `keep` leads from a kept key's position back to its place in the track; frames_ and
        // values_ already use kept positions.
        const TangentWeights w =
            tangentWeights(track.keys[keep[i]], frames_[i] - frames_[i - 1], frames_[i + 1] - frames_[i]);
        const Vec3d before = values_[i] - values_[i - 1], after = values_[i + 1] - values_[i];
        incoming_[i] = weighted(w.ksm, before, w.ksp, after);
        outgoing_[i] = weighted(w.kdm, before, w.kdp, after);
    }
}

Vec3d VectorSpline::at(double frame) const {
    if (frames_.empty()) return missing_;
    SegmentPlace p{};
    if (!findSegment(frames_, easeTo_, easeFrom_, frame, p)) return values_[p.index];
    return hermite(values_[p.index], outgoing_[p.index], incoming_[p.index + 1], values_[p.index + 1], p.u);
}

RotationSpline::RotationSpline(const KeyTrack& track) {
    // Every key's turn adds up, also of keys at one frame.
    std::vector<Quat> absolute;
    Quat q;
    for (const TrackKey& key : track.keys) {
        // Multiplying on the left applies the new turn after those before it. Summing happens
        // before repeated frames are dropped, so two 45 degree turns about one axis at the same
        // frame still add up to 90.
        q = keyRotation(key.value[0], key.value[1], key.value[2], key.value[3]) * q;
        absolute.push_back(q);
    }
    std::vector<std::size_t> keep;
    collectFrames(track, frames_, easeTo_, easeFrom_, keep);
    for (const std::size_t k : keep) rotations_.push_back(absolute[k]);
    const std::size_t n = rotations_.size();
    // The first and last keys keep themselves as control points, since they lack a neighbour on
    // one side.
    incoming_ = rotations_;
    outgoing_ = rotations_;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const TangentWeights w =
            tangentWeights(track.keys[keep[i]], frames_[i] - frames_[i - 1], frames_[i + 1] - frames_[i]);
        // The turn from one key to the next in the earlier key's own axes; the conjugate serves as
        // the inverse because rotations are unit quaternions.
        const Quat before = quatLog(conjugate(rotations_[i - 1]) * rotations_[i]);
        const Quat after = quatLog(conjugate(rotations_[i]) * rotations_[i + 1]);
        // With even spacing and default parameters each weight is 0.5, so equal turns before and
        // after give back that same turn, and both control points fall on the key itself.
        const Quat in = weighted(w.ksm, before, w.ksp, after);
        const Quat out = weighted(w.kdm, before, w.kdp, after);
        // The control points: q_i exp((D_i - after) / 2) leaving the key,
        // q_i exp((before - S_i) / 2) arriving at it.
        outgoing_[i] = rotations_[i] * quatExp(weighted(0.5, out, -0.5, after));
        incoming_[i] = rotations_[i] * quatExp(weighted(0.5, before, -0.5, in));
    }
}

Quat RotationSpline::at(double frame) const {
    if (frames_.empty()) return Quat{};
    SegmentPlace p{};
    if (!findSegment(frames_, easeTo_, easeFrom_, frame, p)) return rotations_[p.index];
    const std::size_t i = p.index;
    const Quat outer = slerp(rotations_[i], rotations_[i + 1], p.u);
    const Quat inner = slerp(outgoing_[i], incoming_[i + 1], p.u);
    // The blend factor is 0 at both ends and 0.5 in the middle, so the control points bend the
    // path between keys without moving it off them.
    return slerp(outer, inner, 2.0 * p.u * (1.0 - p.u));
}

}  // namespace vorla
