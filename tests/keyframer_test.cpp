// The keyframer's pieces alone: the chunk decoding from bytes, the splines,
// the hierarchy and poses, and the fixed-point matrices, each against cases
// worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "keyframe/fixed_matrix.h"
#include "keyframe/keyframer_chunk.h"
#include "keyframe/pose.h"
#include "keyframe/spline.h"
#include "keyframer_builder.h"

namespace {

using namespace vorla;
using scene::Key;

constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;

KeyframerRead readBody(const scene::Chunk& keyframer) {
    const scene::Bytes body = scene::bodyOf(keyframer);
    return readKeyframer(body.data(), body.size());
}

void expectNear(const Vec3d& got, double x, double y, double z, double tolerance = 1e-9) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
    EXPECT_NEAR(got.z, z, tolerance);
}

KeyTrack trackOf(const std::vector<TrackKey>& keys) {
    KeyTrack t;
    t.keys = keys;
    return t;
}

TrackKey vectorKey(uint32_t frame, float x, float y = 0.0f, float z = 0.0f) {
    TrackKey k;
    k.frame = frame;
    k.value[0] = x;
    k.value[1] = y;
    k.value[2] = z;
    return k;
}

// A turn about z of `angle` in the usual right-handed sense, keyed as the
// format stores it (-angle).
TrackKey turnKey(uint32_t frame, float angle) {
    TrackKey k;
    k.frame = frame;
    k.value[0] = -angle;
    k.value[3] = 1.0f;
    return k;
}

// --- decoding ---------------------------------------------------------------

TEST(KeyframerChunk, NodesTracksAndSegmentAsStored) {
    const KeyframerRead r = readBody(scene::keyframerOf({
        scene::keyframerHeader(100),
        scene::segment(10, 90),
        scene::currentFrame(40),
        scene::node(3, "box", 0xFFFF,
                    {scene::pivot(1, 2, 3),
                     // stored out of order, with tension and ease from
                     scene::positionTrack({Key{20, {4, 5, 6}, {{0x01, 0.5f}, {0x10, 0.25f}}}, Key{0, {1, 2, 3}}}),
                     scene::rotationTrack({Key{0, {kHalfPi, 0, 0, 1}, {{0x02, -0.5f}, {0x04, 0.75f}, {0x08, 1.0f}}}}),
                     scene::scaleTrack({Key{0, {2, 2, 2}}}), scene::Chunk(0xB015, {0, 0, 0, 0}),
                     scene::hideTrack({5})}),
        scene::node(4, "$$$DUMMY", 3, {scene::instanceName("group")}),
        // a camera: its position places children, its rotation is read over
        scene::node(5, "cam", 0xFFFF, {scene::positionTrack({Key{0, {7, 8, 9}}}),
                                       scene::rotationTrack({Key{0, {1, 0, 0, 1}}})}, 0xB003),
        scene::Chunk(0xB0FF, {1, 2, 3}),  // unknown: read over
    }));
    ASSERT_EQ(r.status, KeyframerStatus::ok);
    const Keyframer& kf = r.keyframer;
    EXPECT_EQ(kf.animationLength, 100u);
    EXPECT_TRUE(kf.hasSegment);
    EXPECT_EQ(kf.segmentFirst, 10u);
    EXPECT_EQ(kf.segmentLast, 90u);
    EXPECT_EQ(kf.currentFrame, 40u);
    ASSERT_EQ(kf.nodes.size(), 3u);

    const KeyframeNode& box = kf.nodes[0];
    EXPECT_EQ(box.kind, NodeKind::object);
    EXPECT_EQ(box.id, 3);
    EXPECT_EQ(box.name, "box");
    EXPECT_EQ(box.parentId, kNoParentNode);
    EXPECT_EQ(box.pivot[2], 3.0f);
    ASSERT_EQ(box.position.keys.size(), 2u);
    EXPECT_EQ(box.position.keys[0].frame, 0u);  // sorted
    EXPECT_EQ(box.position.keys[1].frame, 20u);
    EXPECT_EQ(box.position.keys[1].tension, 0.5f);
    EXPECT_EQ(box.position.keys[1].easeFrom, 0.25f);
    EXPECT_EQ(box.position.keys[1].continuity, 0.0f);
    EXPECT_EQ(box.position.keys[1].value[2], 6.0f);
    ASSERT_EQ(box.rotation.keys.size(), 1u);
    EXPECT_EQ(box.rotation.keys[0].continuity, -0.5f);
    EXPECT_EQ(box.rotation.keys[0].bias, 0.75f);
    EXPECT_EQ(box.rotation.keys[0].easeTo, 1.0f);
    EXPECT_EQ(box.rotation.keys[0].value[0], kHalfPi);
    EXPECT_EQ(box.rotation.keys[0].value[3], 1.0f);
    EXPECT_EQ(box.scale.keys.size(), 1u);
    EXPECT_TRUE(box.hasHideTrack);

    EXPECT_TRUE(isDummy(kf.nodes[1]));
    EXPECT_EQ(kf.nodes[1].instance, "group");
    EXPECT_EQ(kf.nodes[1].parentId, 3);

    EXPECT_EQ(kf.nodes[2].kind, NodeKind::camera);
    EXPECT_EQ(kf.nodes[2].position.keys.size(), 1u);
    EXPECT_TRUE(kf.nodes[2].rotation.keys.empty());
}

TEST(KeyframerChunk, KeysWithValuesThatAreNotNumbersAreLeftOutAndCounted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const KeyframerRead r = readBody(scene::keyframerOf({scene::node(
        0, "box", 0xFFFF,
        {scene::positionTrack({Key{0, {1, 2, 3}}, Key{5, {nan, 0, 0}}, Key{10, {0, 0, 0}, {{0x01, inf}}},
                               Key{15, {4, 5, 6}}})})}));
    ASSERT_EQ(r.status, KeyframerStatus::ok);
    const KeyTrack& t = r.keyframer.nodes[0].position;
    ASSERT_EQ(t.keys.size(), 2u);
    EXPECT_EQ(t.keys[1].frame, 15u);
    EXPECT_EQ(t.nonFiniteKeys, 2u);
}

TEST(KeyframerChunk, CutChunksAndFieldsFail) {
    struct Case {
        const char* what;
        scene::Chunk keyframer;
    };
    scene::Chunk longNode = scene::node(0, "box", 0xFFFF, {});
    longNode.withLength(200);
    scene::Chunk shortTrack = scene::positionTrack({Key{0, {1, 2, 3}}});
    shortTrack.payload.resize(shortTrack.payload.size() - 2);  // the last float cut
    scene::Chunk unterminated(0xB010, {'b', 'o', 'x'});
    const Case cases[] = {
        {"keys counted past the track", scene::keyframerOf({scene::node(
                                            0, "box", 0xFFFF, {scene::track(0xB020, {Key{0, {1, 2, 3}}}, 2)})})},
        {"a huge key count", scene::keyframerOf({scene::node(
                                 0, "box", 0xFFFF, {scene::track(0xB022, {Key{0, {1, 2, 3}}}, 0xFFFFFFFFu)})})},
        {"a key cut inside", scene::keyframerOf({scene::node(0, "box", 0xFFFF, {shortTrack})})},
        {"a node past the keyframer", scene::keyframerOf({longNode})},
        {"a name without its end", scene::keyframerOf({scene::Chunk(0xB002, {}, {unterminated})})},
        {"a segment of one number", scene::keyframerOf({scene::Chunk(0xB008, {1, 0, 0, 0})})},
        {"a chunk shorter than its header", scene::keyframerOf({scene::Chunk(0xB009, {}).withLength(3)})},
    };
    for (const Case& c : cases) {
        const KeyframerRead r = readBody(c.keyframer);
        EXPECT_EQ(r.status, KeyframerStatus::cut) << c.what;
    }
}

// --- splines ----------------------------------------------------------------

TEST(KeyframerSpline, ZeroTensionContinuityAndBiasThroughThreeKeys) {
    // Keys 0, 10, 30 at frames 0, 10, 20: the middle key's tangents are
    // 0.5 x 10 + 0.5 x 20 = 15, the ends' the chords 10 and 20. At the
    // middle of a segment the Hermite weights are 1/2, 1/2, 1/8, -1/8:
    // frame 5: 5 + 10/8 - 15/8 = 4.375; frame 15: 20 + 15/8 - 20/8 = 19.375.
    const VectorSpline s(trackOf({vectorKey(0, 0), vectorKey(10, 10), vectorKey(20, 30)}), Vec3d{});
    EXPECT_NEAR(s.at(5).x, 4.375, 1e-12);
    EXPECT_NEAR(s.at(10).x, 10.0, 1e-12);
    EXPECT_NEAR(s.at(15).x, 19.375, 1e-12);
    // The end values hold outside the keys.
    EXPECT_NEAR(s.at(-3).x, 0.0, 1e-12);
    EXPECT_NEAR(s.at(25).x, 30.0, 1e-12);
}

TEST(KeyframerSpline, TensionContinuityAndBiasShapeTheTangents) {
    struct Case {
        const char* what;
        float tension, continuity, bias;
        double atFive;  // the value at frame 5 of keys 0, 10, 30 at 0, 10, 20
    };
    // Tangent weights (1-t)(1-c)(1+b)/2 ... of the chords 10 and 20; only
    // the incoming tangent S of the middle key counts at frame 5:
    // value = 5 + 10/8 - S/8.
    const Case cases[] = {
        {"tension 1: no tangent", 1.0f, 0.0f, 0.0f, 6.25},
        // c = 1: S = 0 x 10 + 1 x 20 = 20 (the spacing adjustment is gone)
        {"continuity 1", 0.0f, 1.0f, 0.0f, 5.0 + 1.25 - 20.0 / 8},
        // b = 1: S = 1 x 10 + 0 x 20 = 10
        {"bias 1", 0.0f, 0.0f, 1.0f, 5.0 + 1.25 - 10.0 / 8},
        // b = -1: S = 0 x 10 + 1 x 20 = 20
        {"bias -1", 0.0f, 0.0f, -1.0f, 5.0 + 1.25 - 20.0 / 8},
    };
    for (const Case& c : cases) {
        TrackKey middle = vectorKey(10, 10);
        middle.tension = c.tension;
        middle.continuity = c.continuity;
        middle.bias = c.bias;
        const VectorSpline s(trackOf({vectorKey(0, 0), middle, vectorKey(20, 30)}), Vec3d{});
        EXPECT_NEAR(s.at(5).x, c.atFive, 1e-12) << c.what;
    }
}

TEST(KeyframerSpline, UnevenSpacingScalesEachTangentByItsShare) {
    // Keys 0, 10, 20 at frames 0, 10, 40: average spacing 20, so S is
    // scaled by 10/20 and D by 30/20; the chords are 10 and 10, so the
    // plain tangent 10 becomes S = 5 and D = 15.
    const TangentWeights w = tangentWeights(vectorKey(10, 10), 10.0, 30.0);
    EXPECT_NEAR(w.ksm + w.ksp, 0.5, 1e-12);
    EXPECT_NEAR(w.kdm + w.kdp, 1.5, 1e-12);
    // At continuity 1 the adjustment is gone: the weights are 0 and 1 on
    // both sides, whatever the spacing.
    TrackKey sharp = vectorKey(10, 10);
    sharp.continuity = 1.0f;
    const TangentWeights c = tangentWeights(sharp, 10.0, 30.0);
    EXPECT_NEAR(c.ksm, 0.0, 1e-12);
    EXPECT_NEAR(c.ksp, 1.0, 1e-12);
    EXPECT_NEAR(c.kdm, 1.0, 1e-12);
    EXPECT_NEAR(c.kdp, 0.0, 1e-12);
    const VectorSpline s(trackOf({vectorKey(0, 0), vectorKey(10, 10), vectorKey(40, 20)}), Vec3d{});
    EXPECT_NEAR(s.at(5).x, 5.0 + 1.25 - 5.0 / 8, 1e-12);
    EXPECT_NEAR(s.at(25).x, 15.0 + 15.0 / 8 - 10.0 / 8, 1e-12);
}

TEST(KeyframerSpline, EaseSpeedsUpAndSlowsDownEvenly) {
    // Ease from 0.5: the speed grows evenly to k = 2 / 1.5 over the first
    // half, so u = 0.25 gives k u^2 / (2 x 0.5) = 1/12 and u = 0.75
    // gives k (0.75 - 0.25) = 2/3.
    EXPECT_NEAR(easedFraction(0.25, 0.5, 0.0), 1.0 / 12, 1e-12);
    EXPECT_NEAR(easedFraction(0.5, 0.5, 0.0), 1.0 / 3, 1e-12);
    EXPECT_NEAR(easedFraction(0.75, 0.5, 0.0), 2.0 / 3, 1e-12);
    // Both ends 0.5: smooth start and stop, the middle at the middle.
    EXPECT_NEAR(easedFraction(0.5, 0.5, 0.5), 0.5, 1e-12);
    EXPECT_NEAR(easedFraction(0.25, 0.5, 0.5), 0.125, 1e-12);
    // More than 1 in all is scaled down to 1: (1, 1) acts as (0.5, 0.5).
    EXPECT_NEAR(easedFraction(0.25, 1.0, 1.0), 0.125, 1e-12);
    EXPECT_NEAR(easedFraction(0.3, 0.0, 0.0), 0.3, 1e-12);

    // Two keys 0 and 12 (chord tangents: a straight line) with ease from
    // on the first key and ease to on the second: at frame 3, 12 x 1/12.
    TrackKey first = vectorKey(0, 0), second = vectorKey(12, 12);
    first.easeFrom = 0.5f;
    const VectorSpline s(trackOf({first, second}), Vec3d{});
    EXPECT_NEAR(s.at(3).x, 1.0, 1e-12);
    EXPECT_NEAR(s.at(9).x, 8.0, 1e-12);
    // The first key's ease to and the second's ease from do not ease this segment.
    first.easeFrom = 0.0f;
    first.easeTo = 0.5f;
    second.easeFrom = 0.5f;
    const VectorSpline t(trackOf({first, second}), Vec3d{});
    EXPECT_NEAR(t.at(3).x, 3.0, 1e-12);
}

TEST(KeyframerSpline, RotationKeysAddUpAndTurnThrough180Degrees) {
    const Vec3d x{1.0, 0.0, 0.0};
    // One key of a half turn after the start: half way, a quarter turn.
    const RotationSpline half(trackOf({turnKey(0, 0.0f), turnKey(10, kPi)}));
    expectNear(transformPoint(rotation(half.at(5)), x), 0.0, 1.0, 0.0, 1e-6);
    expectNear(transformPoint(rotation(half.at(10)), x), -1.0, 0.0, 0.0, 1e-6);
    // Three quarter turns keyed one after the other, relative: 90, 180,
    // 270 degrees at frames 10, 20, 30; even steps make the path even.
    const RotationSpline steps(
        trackOf({turnKey(0, 0.0f), turnKey(10, kHalfPi), turnKey(20, kHalfPi), turnKey(30, kHalfPi)}));
    expectNear(transformPoint(rotation(steps.at(20)), x), -1.0, 0.0, 0.0, 1e-6);
    expectNear(transformPoint(rotation(steps.at(25)), x), -std::sqrt(0.5), -std::sqrt(0.5), 0.0, 1e-6);
    expectNear(transformPoint(rotation(steps.at(30)), x), 0.0, -1.0, 0.0, 1e-6);
    // Before the first key its value holds (here a quarter turn at frame 10).
    const RotationSpline late(trackOf({turnKey(10, kHalfPi), turnKey(20, kHalfPi)}));
    expectNear(transformPoint(rotation(late.at(0)), x), 0.0, 1.0, 0.0, 1e-6);
    // A key of more than a half turn goes the long way: 270 degrees in one
    // key passes 135 degrees half way.
    const RotationSpline far(trackOf({turnKey(0, 0.0f), turnKey(10, 3 * kHalfPi)}));
    expectNear(transformPoint(rotation(far.at(5)), x), -std::sqrt(0.5), std::sqrt(0.5), 0.0, 1e-6);
}

TEST(KeyframerSpline, MissingTracksAreTheIdentity) {
    EXPECT_EQ(VectorSpline(KeyTrack{}, Vec3d{1, 1, 1}).at(3).y, 1.0);
    const Quat q = RotationSpline(KeyTrack{}).at(3);
    EXPECT_EQ(q.w, 1.0);
    // A zero axis turns nothing.
    TrackKey k;
    k.value[0] = 1.0f;
    EXPECT_EQ(RotationSpline(trackOf({k})).at(0).w, 1.0);
}

// --- hierarchy and poses ----------------------------------------------------

KeyframeNode objectNode(uint16_t id, uint16_t parent) {
    KeyframeNode n;
    n.id = id;
    n.name = "n" + std::to_string(id);
    n.parentId = parent;
    return n;
}

TEST(KeyframerPose, TurnAboutAPivotAwayFromTheOrigin) {
    // Pivot (10, 0, 0), placed at (10, 0, 0), a quarter turn about z: the
    // vertex (20, 0, 0) is 10 from the pivot along x, and ends 10 along y.
    Keyframer kf;
    KeyframeNode n = objectNode(0, kNoParentNode);
    n.pivot[0] = 10.0f;
    n.position = trackOf({vectorKey(0, 10)});
    n.rotation = trackOf({turnKey(0, kHalfPi)});
    kf.nodes.push_back(n);
    const Hierarchy h = resolveHierarchy(kf);
    const NodePoser poser(kf, h);
    std::vector<Mat4> poses;
    poser.pose(0, poses);
    const Mat4 m = drawingMatrix(axisMap(1, 1, 1, false), poses[0], kf.nodes[0].pivot, Mat4{});
    expectNear(transformPoint(m, Vec3d{20, 0, 0}), 10, 10, 0, 1e-6);
}

TEST(KeyframerPose, ChildrenScaleAndDummies) {
    // 0: a dummy at (0, 0, 5), turned a quarter about z; 1: its child at
    // (5, 0, 0) scaled by 2 along x, then turned a quarter about z.
    Keyframer kf;
    KeyframeNode dummy = objectNode(7, kNoParentNode);
    dummy.name = kDummyNodeName;
    dummy.position = trackOf({vectorKey(0, 0, 0, 5)});
    dummy.rotation = trackOf({turnKey(0, kHalfPi)});
    KeyframeNode child = objectNode(8, 7);
    child.position = trackOf({vectorKey(0, 5)});
    child.rotation = trackOf({turnKey(0, kHalfPi)});
    child.scale = trackOf({vectorKey(0, 2, 1, 1)});
    kf.nodes = {child, dummy};  // the child first: parents are found by id
    const Hierarchy h = resolveHierarchy(kf);
    EXPECT_TRUE(h.notes.empty());
    EXPECT_EQ(h.parent[0], 1);
    EXPECT_EQ(h.order, (std::vector<std::size_t>{1, 0}));
    const NodePoser poser(kf, h);
    std::vector<Mat4> poses;
    poser.pose(0, poses);
    // (1, 0, 0): scaled (2, 0, 0), turned (0, 2, 0), placed (5, 2, 0), then
    // the dummy's turn (-2, 5, 0) and place (-2, 5, 5).
    expectNear(transformPoint(poses[0], Vec3d{1, 0, 0}), -2, 5, 5, 1e-6);
    EXPECT_FALSE(poser.animated(0));
}

TEST(KeyframerPose, MissingParentsAndCyclesBecomeRoots) {
    Keyframer kf;
    kf.nodes = {objectNode(0, 1), objectNode(1, 2), objectNode(2, 0), objectNode(3, 40), objectNode(4, 4),
                objectNode(5, 2)};
    const Hierarchy h = resolveHierarchy(kf);
    // 0 -> 1 -> 2 -> 0 is broken at 0; 4 is its own parent; 3's parent is missing.
    EXPECT_EQ(h.parent, (std::vector<int32_t>{-1, 2, 0, -1, -1, 2}));
    ASSERT_EQ(h.notes.size(), 3u);
    EXPECT_EQ(h.notes[0].problem, HierarchyProblem::missingParent);
    EXPECT_EQ(h.notes[0].node, 3u);
    EXPECT_EQ(h.notes[1].problem, HierarchyProblem::parentCycle);
    EXPECT_EQ(h.notes[1].node, 0u);
    EXPECT_EQ(h.notes[2].node, 4u);
    // Every node once, each after its parent.
    std::vector<int> at(6, -1);
    for (std::size_t i = 0; i < h.order.size(); ++i) at[h.order[i]] = static_cast<int>(i);
    for (std::size_t k = 0; k < 6; ++k) {
        ASSERT_GE(at[k], 0);
        if (h.parent[k] >= 0) {
            EXPECT_LT(at[static_cast<std::size_t>(h.parent[k])], at[k]);
        }
    }
}

TEST(KeyframerPose, LocalAxesAreUndoneAndTheOptionsKept) {
    // A mesh saved turned a quarter about z and moved to (100, 0, 0): the
    // stored vertex (100, 1, 0) is the local point (1, 0, 0).
    const float axes[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 100, 0, 0};
    Mat4 inverse;
    ASSERT_TRUE(invertAffine(localAxesMatrix(axes), inverse));
    expectNear(transformPoint(inverse, Vec3d{100, 1, 0}), 1, 0, 0, 1e-12);
    const float flat[12] = {1, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_FALSE(invertAffine(localAxesMatrix(flat), inverse));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float broken[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, nan, 0, 0};
    EXPECT_FALSE(invertAffine(localAxesMatrix(broken), inverse));

    // With -s:2 -r the written vertex is (2x, 2z, 2y); the matrix takes it to
    // the posed vertex written the same way. Node at (0, 0, 10): the stored
    // (1, 2, 3) is written (2, 6, 4) and posed (1, 2, 13), written (2, 26, 4).
    const AxisMap a = axisMap(2, 2, 2, true);
    const Mat4 pose = translation(Vec3d{0, 0, 10});
    const float none[3] = {0, 0, 0};
    expectNear(transformPoint(drawingMatrix(a, pose, none, Mat4{}), Vec3d{2, 6, 4}), 2, 26, 4, 1e-12);
    // A zero scale keeps the other axes.
    const AxisMap flatX = axisMap(0, 1, 1, false);
    expectNear(transformPoint(drawingMatrix(flatX, pose, none, Mat4{}), Vec3d{0, 2, 3}), 0, 2, 13, 1e-12);
}

// --- fixed-point matrices ---------------------------------------------------

TEST(KeyframerFixedMatrix, IntegerHalvesFirstThenFractionsRowVectorOrder) {
    const FixedMatrix identity = encodeFixedMatrix(Mat4{});
    const FixedMatrix expectIdentity = {0x00010000, 0, 1, 0, 0, 0x00010000, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(identity, expectIdentity);
    // Translation (1.5, -2.25, 3) lands in the last row: 1.5 = 0x0001.8000,
    // -2.25 = 0xFFFD.C000, 3 = 0x0003.0000, 1.
    const FixedMatrix moved = encodeFixedMatrix(translation(Vec3d{1.5, -2.25, 3}));
    EXPECT_EQ(moved[6], 0x0001FFFDu);
    EXPECT_EQ(moved[7], 0x00030001u);
    EXPECT_EQ(moved[14], 0x8000C000u);
    EXPECT_EQ(moved[15], 0x00000000u);
    // A column-vector element [0][1] (y's share of x) is row-vector [1][0]:
    // the integer word 2's high half.
    Mat4 shear;
    shear.m[0][1] = -0.5;
    const FixedMatrix s = encodeFixedMatrix(shear);
    EXPECT_EQ(s[2], 0xFFFF0001u);
    EXPECT_EQ(s[10], 0x80000000u);

    EXPECT_EQ(toFixed1616(1.0 / 131072 + 1e-12), 1);  // rounded to the nearest
    EXPECT_EQ(toFixed1616(-1.0 / 131072 - 1e-12), -1);
    EXPECT_EQ(toFixed1616(40000.0), INT32_MAX);
    EXPECT_EQ(toFixed1616(-40000.0), INT32_MIN);
    EXPECT_EQ(toFixed1616(std::nan("")), 0);

    Mat4 any = translation(Vec3d{-123.456, 7.25, 0.001}) * rotation(Quat{0.8, 0.1, -0.3, 0.5});
    const Mat4 back = decodeFixedMatrix(encodeFixedMatrix(any));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(back.m[i][j], any.m[i][j], 1.0 / 131072) << i << "," << j;
    }
}

}  // namespace
