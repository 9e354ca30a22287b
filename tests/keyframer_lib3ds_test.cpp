// The keyframer's poses against lib3ds's evaluation of the same scenes (with
// its two faults mended, tests/support/lib3ds_reference.h) at every frame of
// the segment: the three animated scenes of assimp-testmodels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "keyframe/keyframer_chunk.h"
#include "keyframe/pose.h"
#include "keyframer_builder.h"
#include "lib3ds_reference.h"
#include "test_util.h"

namespace {

using namespace vorla;

// The folder ends in a slash because a scene's name is appended to it directly.
const char* const kSceneFolder = "/usr/share/assimp/models/3DS/";
const char* const kAnimatedScenes[] = {"RotatingCube.3DS", "CameraRollAnimWithChildObject.3ds",
                                       "TargetCameraAnim.3ds"};

}  // namespace

#ifdef VORLA_HAVE_LIB3DS

namespace {

// Binary mode and stream-buffer iterators keep each byte as stored, whitespace included. A file
// that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The figures run over all frames of a scene: a vertex compared in 101 frames adds 101 to
// `vertices`, and `size` spans the whole motion, not one pose.
struct Deviation {
    double worst = 0.0;  // the largest distance between the two positions of a vertex
    double size = 0.0;   // the largest side of the box around every posed vertex
    int frames = 0;
    std::size_t vertices = 0;
};

// Reads the file twice, once through the keyframer and once through lib3ds, and compares world
// positions vertex by vertex. It returns a value, so it cannot use the ASSERT macros, which need a
// void function; failures are recorded and the comparison goes on where it can.
Deviation compareScene(const std::string& path) {
    Deviation d;
    const std::vector<uint8_t> body = scene::keyframerBody(fileBytes(path));
    const KeyframerRead read = readKeyframer(body.data(), body.size());
    EXPECT_EQ(read.status, KeyframerStatus::ok) << path;
    const Keyframer& kf = read.keyframer;
    const Hierarchy hierarchy = resolveHierarchy(kf);
    EXPECT_TRUE(hierarchy.notes.empty()) << path;
    const NodePoser poser(kf, hierarchy);
    lib3dsref::FileHolder ref(path);
    if (ref.file == nullptr) {
        ADD_FAILURE() << "lib3ds cannot read " << path;
        // The result still has zero frames here, so the callers' checks on the frame count fail
        // too.
        return d;
    }
    EXPECT_TRUE(kf.hasSegment);
    EXPECT_EQ(static_cast<int>(kf.segmentFirst), ref.file->segment_from);
    EXPECT_EQ(static_cast<int>(kf.segmentLast), ref.file->segment_to);
    // The bounds start inside out, so the first vertex replaces both. With no vertex compared,
    // high - low stays negative and `size` remains 0.
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    std::vector<Mat4> poses;
    // Both ends of the segment are included: 0 to 100 would be 101 frames.
    for (uint32_t frame = kf.segmentFirst; frame <= kf.segmentLast; ++frame) {
        const float t = static_cast<float>(frame);
        // The mirror of lib3ds's node evaluation is lib3ds's own.
        EXPECT_LT(lib3dsref::mirrorDeviation(ref.file, t), 1e-4) << path << " frame " << frame;
        const std::vector<lib3dsref::WorldMesh> expected = lib3dsref::worldMeshes(ref.file, t);
        poser.pose(frame, poses);
        std::size_t compared = 0;
        for (std::size_t k = 0; k < kf.nodes.size(); ++k) {
            const KeyframeNode& node = kf.nodes[k];
            if (node.kind != NodeKind::object || isDummy(node)) continue;
            Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(ref.file, node.name.c_str());
            if (mesh == nullptr) continue;
            const lib3dsref::WorldMesh* want = nullptr;
            // Nodes can share a mesh name, so the instance must match as well.
            for (const auto& w : expected) {
                if (w.node == node.name && w.instance == node.instance) want = &w;
            }
            if (want == nullptr) {
                ADD_FAILURE() << "lib3ds draws no " << node.name;
                continue;
            }
            // Three values from each of the mesh matrix's four columns, the constant fourth left
            // out: column 3, the origin, lands in axes[9] to axes[11].
            float axes[12];
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 3; ++r) axes[c * 3 + r] = mesh->matrix[c][r];
            }
            Mat4 inverse;
            EXPECT_TRUE(invertAffine(localAxesMatrix(axes), inverse));
            // lib3ds's points are compared as they come, so this map must leave axes and units
            // unchanged.
            const AxisMap same = axisMap(1.0, 1.0, 1.0, false);
            const Mat4 m = drawingMatrix(same, poses[k], node.pivot, inverse);
            for (Lib3dsDword i = 0; i < mesh->points; ++i) {
                const float* v = mesh->pointL[i].pos;
                const Vec3d p = transformPoint(m, Vec3d{v[0], v[1], v[2]});
                const float* q = want->points[i].data();
                const double dist = std::sqrt((p.x - q[0]) * (p.x - q[0]) + (p.y - q[1]) * (p.y - q[1]) +
                                              (p.z - q[2]) * (p.z - q[2]));
                d.worst = std::fmax(d.worst, dist);
                const double c[3] = {p.x, p.y, p.z};
                for (int a = 0; a < 3; ++a) {
                    low[a] = std::fmin(low[a], c[a]);
                    high[a] = std::fmax(high[a], c[a]);
                }
                ++d.vertices;
            }
            ++compared;
        }
        // Catches the opposite case too: a mesh lib3ds draws that no node here was matched with.
        EXPECT_EQ(compared, expected.size()) << path << " frame " << frame;
        ++d.frames;
    }
    for (int a = 0; a < 3; ++a) d.size = std::fmax(d.size, high[a] - low[a]);
    return d;
}

}  // namespace

TEST(KeyframerAgainstLib3ds, AnimatedScenesAtEveryFrame) {
    for (const char* name : kAnimatedScenes) {
        const std::string path = std::string(kSceneFolder) + name;
        // The skip returns from the test, so the scenes after a missing one are not tried.
        if (!testutil::fileExists(path)) GTEST_SKIP() << "assimp-testmodels is not installed";
        const Deviation d = compareScene(path);
        std::printf("lib3ds figures: %s: %d frames, %zu vertex positions, largest deviation %.3g units, scene size %.4g\n",
                    name, d.frames, d.vertices, d.worst, d.size);
        EXPECT_GT(d.frames, 1) << name;
        // The tolerance grows with the scene: a size of 100 allows 0.01 + 0.001 = 0.011 units. The
        // fixed part keeps a tiny scene from demanding more than float precision gives.
        EXPECT_LE(d.worst, 1e-4 * d.size + 1e-3) << name;
    }
}

// The rigged scene of keyframer_builder.h, evaluated by lib3ds with its
// faults mended.
TEST(KeyframerAgainstLib3ds, GeneratedHierarchyWithSplineKeysAtEveryFrame) {
    const scene::Bytes bytes = scene::riggedScene();
    // Must outlive compareScene, which opens the written file twice.
    const testutil::TempDir dir;
    const std::string path = dir.file("generated.3ds");
    ASSERT_TRUE(scene::writeFile(path, bytes));
    const Deviation d = compareScene(path);
    std::printf("lib3ds figures: generated hierarchy: %d frames, %zu vertex positions, largest deviation %.3g units, "
                "scene size %.4g\n", d.frames, d.vertices, d.worst, d.size);
    EXPECT_EQ(d.frames, 101);
    EXPECT_LE(d.worst, 1e-4 * d.size + 1e-3);
}

#else

// The same test names as above, so a build without lib3ds reports them as skipped instead of
// lacking them.
TEST(KeyframerAgainstLib3ds, AnimatedScenesAtEveryFrame) { GTEST_SKIP() << "lib3ds-dev is not installed"; }
TEST(KeyframerAgainstLib3ds, GeneratedHierarchyWithSplineKeysAtEveryFrame) {
    GTEST_SKIP() << "lib3ds-dev is not installed";
}

#endif
