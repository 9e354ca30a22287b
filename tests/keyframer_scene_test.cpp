// -k end to end: the option's rules, the matrices and the scene list's
// commands written for hand-built scenes, the warnings of bad keyframers,
// and the three animated scenes of assimp-testmodels, each written vertex
// through its decoded matrix against lib3ds's world positions at every frame,
// compiled in every profile and replayed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "generated_c.h"
#include "keyframe/fixed_matrix.h"
#include "keyframer_builder.h"
#include "lib3ds_reference.h"
#include "test_util.h"

namespace {

using scene::Key;
using vorla::decodeFixedMatrix;
using vorla::Mat4;
using vorla::Vec3d;

constexpr float kHalfPi = 1.57079632679f;

struct Converted {
    testutil::RunResult run;
    std::string text;
    generated::File file;
};

Converted convert(const testutil::TempDir& dir, const scene::Bytes& bytes, const std::vector<std::string>& options,
                  const std::string& name = "scene") {
    const std::string source = dir.file(name + ".3ds");
    scene::writeFile(source, bytes);
    std::vector<std::string> args = options;
    args.push_back(source);
    args.push_back(dir.file(name + ".c"));
    Converted c;
    c.run = testutil::runInProcess(args);
    c.text = testutil::readFile(dir.file(name + ".c"));
    c.file = generated::parse(c.text);
    return c;
}

Vec3d through(const std::array<uint32_t, 16>& words, const generated::VertexLine& v) {
    vorla::FixedMatrix m;
    for (std::size_t i = 0; i < 16; ++i) m[i] = words[i];
    return transformPoint(decodeFixedMatrix(m), Vec3d{static_cast<double>(v.x()), static_cast<double>(v.y()),
                                                       static_cast<double>(v.z())});
}

const std::vector<scene::V3> kCube{{-5, -5, -5}, {5, -5, -5}, {5, 5, -5}, {-5, 5, -5},
                                   {-5, -5, 5},  {5, -5, 5},  {5, 5, 5},  {-5, 5, 5}};
const std::vector<scene::Tri> kCubeFaces{{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                         {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};

}  // namespace

TEST(KeyframerOption, NeedsGAndRefusesCentreAndBadFrames) {
    const testutil::TempDir dir;
    const scene::Bytes bytes =
        scene::mainChunk({scene::editor({scene::meshObject("box", kCube, kCubeFaces)}), scene::keyframerOf({})}).bytes();
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* line;  // a console line it holds
    };
    const Case cases[] = {
        {{"-k"}, 2, "Invalid Parameter(-k): -k needs -g"},
        {{"-k:3", "-r"}, 2, "Invalid Parameter(-k:3): -k needs -g"},
        {{"-g:f3d", "-c", "-k"}, 2, "Invalid Parameter(-k): -k and -c both place the objects; give one of them"},
        {{"-g:f3d", "-k:"}, 2, "Syntax Error!!!!(-k:)"},
        {{"-g:f3d", "-k:1x"}, 2, "Syntax Error!!!!(-k:1x)"},
        {{"-g:f3d", "-k5"}, 2, "Syntax Error!!!!(-k5)"},
        {{"-g:f3d", "-k:4294967296"}, 2, "Syntax Error!!!!(-k:4294967296)"},
        {{"-g:f3d", "-K:4294967295"}, 0, ""},
        {{"-g:f3dex2", "-k"}, 0, ""},
    };
    for (const Case& c : cases) {
        const Converted out = convert(dir, bytes, c.options);
        EXPECT_EQ(out.run.status, c.status) << c.options.back();
        EXPECT_NE(out.run.console.find(c.line), std::string::npos) << c.options.back() << "\n" << out.run.console;
    }
}

TEST(KeyframerOption, WithoutNodesTheFileIsAsWithoutK) {
    const testutil::TempDir dir;
    const scene::Bytes bytes = scene::mainChunk({scene::editor({scene::meshObject("box", kCube, kCubeFaces)}),
                                                 scene::keyframerOf({scene::keyframerHeader(10), scene::segment(0, 10)})})
                                   .bytes();
    const Converted plain = convert(dir, bytes, {"-g:f3dex2", "-r"}, "plain");
    const Converted keyed = convert(dir, bytes, {"-g:f3dex2", "-r", "-k"}, "plain");
    EXPECT_EQ(keyed.run.status, 0);
    EXPECT_EQ(plain.text, keyed.text);
}

// A hand-built scene of every kind of node: a dummy turned a quarter about
// z carrying "box" (pivot (5, 0, 0), placed at (20, 0, 0)) and an instance
// of it; a mesh no node names; a node of no object; a parent cycle; a hide
// track; local axes that cannot be inverted; a waypoint moved by its node.
TEST(KeyframerScene, DrawingsMatricesAndWarnings) {
    const testutil::TempDir dir;
    scene::Chunk flatAxes(scene::kLocalAxes, {});
    for (const float f : {1.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}) {
        scene::putF32(flatAxes.payload, f);
    }
    const scene::Bytes bytes =
        scene::mainChunk(
            {scene::editor({scene::meshObject("box", kCube, kCubeFaces), scene::meshObject("still", kCube, kCubeFaces),
                            scene::object("flat", {scene::triMesh({scene::vertexList(kCube), flatAxes,
                                                                   scene::faceList(kCubeFaces)})}),
                            scene::object("#door1", {scene::triMesh({scene::vertexList({{1, 1, 1}}),
                                                                     scene::faceList({})})})}),
             scene::keyframerOf({
                 scene::segment(0, 0),
                 scene::node(10, "$$$DUMMY", 0xFFFF,
                             {scene::instanceName("rig"), scene::rotationTrack({Key{0, {-kHalfPi, 0, 0, 1}}})}),
                 scene::node(11, "box", 10, {scene::pivot(5, 0, 0), scene::positionTrack({Key{0, {20, 0, 0}}})}),
                 scene::node(12, "box", 10, {scene::instanceName("box2"), scene::positionTrack({Key{0, {0, 0, 30}}}),
                                             scene::hideTrack({0})}),
                 scene::node(13, "ghost", 0xFFFF, {}),
                 scene::node(14, "flat", 15, {}),
                 scene::node(15, "flat", 14, {scene::instanceName("flat2")}),
                 scene::node(16, "#door1", 0xFFFF, {scene::positionTrack({Key{0, {0, 100, 0}}})}),
             })})
            .bytes();
    const Converted out = convert(dir, bytes, {"-g:f3dex2", "-k", "-d:" + dir.file("scene.h")});
    ASSERT_EQ(out.run.status, 0) << out.run.console;
    const std::string& con = out.run.console;
    EXPECT_NE(con.find("\nWarning \"box\" has a hide track; it is drawn in every frame\n"), std::string::npos) << con;
    EXPECT_NE(con.find("\nWarning \"ghost\" is a keyframer node of no object; it is read over\n"), std::string::npos);
    EXPECT_NE(con.find("\nWarning \"flat\" is among its own parents in the keyframer; it is taken as a root\n"),
              std::string::npos);
    EXPECT_NE(con.find("\nWarning \"flat\" has local axes that cannot be inverted; they are taken as the identity\n"),
              std::string::npos);
    EXPECT_NE(con.find("KEYS: 4 nodes, 0 frames, 256 bytes of matrices"), std::string::npos) << con;
    EXPECT_TRUE(out.file.errors.empty());

    // Four matrices: box, its instance, flat and its instance; "still" is
    // called without one.
    ASSERT_EQ(out.file.matrices.at("Mtx_scene").size(), 4u);
    EXPECT_EQ(out.file.matrices.count("Anim_scene"), 0u);  // nothing moves
    const generated::SceneReplay replay = generated::replaySceneList(out.file, "Wtx_scene_dl", 32);
    EXPECT_TRUE(replay.errors.empty()) << (replay.errors.empty() ? "" : replay.errors[0]);
    std::vector<std::string> draws;
    for (const generated::Draw& d : replay.draws) draws.push_back(d.list + "@" + std::to_string(d.matrixIndex));
    EXPECT_EQ(draws, (std::vector<std::string>{"Vtx_box_dl@0", "Vtx_box_dl@1", "Vtx_still_dl@-1", "Vtx_flat_dl@2",
                                               "Vtx_flat_dl@3"}));
    // box: (5, 5, 5) is (0, 5, 5) from the pivot, placed at (20, 5, 5),
    // turned a quarter about z by the dummy: (-5, 20, 5).
    const auto& box = out.file.vertexArrays.at("Vtx_box");
    const auto& m = out.file.matrices.at("Mtx_scene");
    for (const generated::VertexLine& v : box) {
        const Vec3d p = through(m[0], v);
        EXPECT_NEAR(p.x, -v.y(), 1e-3);
        EXPECT_NEAR(p.y, v.x() + 15, 1e-3);
        EXPECT_NEAR(p.z, v.z(), 1e-3);
        const Vec3d q = through(m[1], v);  // the instance: turned, at (0, 0, 30)
        EXPECT_NEAR(q.x, -v.y(), 1e-3);
        EXPECT_NEAR(q.y, v.x(), 1e-3);
        EXPECT_NEAR(q.z, v.z() + 30, 1e-3);
    }
    // The waypoint's call carries its node's place.
    const auto& calls = out.file.waypointFunctions.at("Way_scene");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x, 1);
    EXPECT_EQ(calls[0].y, 101);
    EXPECT_EQ(calls[0].z, 1);

    std::string diagnostics;
    EXPECT_EQ(generated::compileWhole(dir.file("scene.c"), out.file, diagnostics), 0) << diagnostics;
    const std::string header = testutil::readFile(dir.file("scene.h"));
    EXPECT_NE(header.find("extern Mtx Mtx_scene[];\n"), std::string::npos) << header;
    EXPECT_EQ(generated::compile(dir.file("scene.c"), diagnostics, dir.file("scene.h")), 0) << diagnostics;
}

TEST(KeyframerScene, BadKeyframersFailOrAreMended) {
    const testutil::TempDir dir;
    const auto sceneWith = [](scene::Chunk node) {
        return scene::mainChunk({scene::editor({scene::meshObject("box", kCube, kCubeFaces)}),
                                 scene::keyframerOf({scene::segment(0, 4), std::move(node)})})
            .bytes();
    };
    // Keys counted past their track: the run fails as a cut chunk does.
    const Converted cut =
        convert(dir, sceneWith(scene::node(0, "box", 0xFFFF, {scene::track(0xB020, {Key{0, {1, 2, 3}}}, 3)})), {"-g:f3d", "-k"});
    EXPECT_EQ(cut.run.status, 1);
    EXPECT_NE(cut.run.console.find("\nError: unexpected end of file\n"), std::string::npos) << cut.run.console;
    EXPECT_NE(cut.run.console.find("***Encountered an ERROR***"), std::string::npos);
    // Keys out of order are sorted; a key that is not a number is left out.
    const float nan = std::nanf("");
    const Converted mended = convert(
        dir, sceneWith(scene::node(0, "box", 0xFFFF,
                                   {scene::positionTrack({Key{4, {40, 0, 0}}, Key{2, {nan, 0, 0}}, Key{0, {0, 0, 0}}})})),
        {"-g:f3d", "-k"});
    EXPECT_EQ(mended.run.status, 0) << mended.run.console;
    EXPECT_NE(mended.run.console.find("\nWarning \"box\" has 1 keyframer keys that are not numbers; they are left out\n"),
              std::string::npos)
        << mended.run.console;
    const auto& anim = mended.file.matrices.at("Anim_scene");
    ASSERT_EQ(anim.size(), 5u);
    // A straight line from 0 to 40 over frames 0..4 (chord tangents).
    for (std::size_t f = 0; f < 5; ++f) {
        const Vec3d p = through(anim[f], generated::VertexLine{});
        EXPECT_NEAR(p.x, 10.0 * static_cast<double>(f), 1e-3) << f;
    }
    EXPECT_NE(mended.text.find("void Pose_scene(int frame)\n"), std::string::npos);
    std::string diagnostics;
    EXPECT_EQ(generated::compileWhole(dir.file("scene.c"), mended.file, diagnostics), 0) << diagnostics;
}

#ifdef VORLA_HAVE_LIB3DS

// Each written vertex of the three animated scenes through its matrix at
// every frame of the segment (Anim_, and Mtx_ at the posed frame) against
// lib3ds's world position of the vertex it was written from, scaled and
// swapped as the options ask.
TEST(KeyframerScene, RealScenesAgreeWithLib3dsAtEveryFrame) {
    const char* const scenes[] = {"RotatingCube.3DS", "CameraRollAnimWithChildObject.3ds", "TargetCameraAnim.3ds"};
    struct Options {
        std::vector<std::string> args;
        double sx, sy, sz;
        bool swap;
        long slots;
    };
    const Options optionSets[] = {{{"-g:f3dex2", "-k"}, 1, 1, 1, false, 32},
                                  {{"-g:f3d", "-k:7", "-s:2", "-sz:-3", "-r"}, 2, 2, -3, true, 16},
                                  {{"-g:f3dex", "-k", "-s:0.5"}, 0.5, 0.5, 0.5, false, 32}};
    for (const char* name : scenes) {
        const std::string path = std::string("/usr/share/assimp/models/3DS/") + name;
        if (!testutil::fileExists(path)) GTEST_SKIP() << "assimp-testmodels is not installed";
        lib3dsref::FileHolder ref(path);
        ASSERT_NE(ref.file, nullptr);
        for (const Options& o : optionSets) {
            const testutil::TempDir dir;
            std::vector<std::string> args = o.args;
            args.push_back(path);
            args.push_back(dir.file("scene.c"));
            const testutil::RunResult run = testutil::runInProcess(args);
            ASSERT_EQ(run.status, 0) << run.console;
            const generated::File file = generated::parse(testutil::readFile(dir.file("scene.c")));
            std::string diagnostics;
            EXPECT_EQ(generated::compileWhole(dir.file("scene.c"), file, diagnostics), 0) << diagnostics;
            const generated::SceneReplay replay = generated::replaySceneList(file, "Wtx_scene_dl", o.slots);
            EXPECT_TRUE(replay.errors.empty()) << name << ": " << (replay.errors.empty() ? "" : replay.errors[0]);
            const auto anim = file.matrices.find("Anim_scene");
            const auto posed = file.matrices.find("Mtx_scene");
            ASSERT_NE(posed, file.matrices.end()) << name;
            const std::size_t perFrame = posed->second.size();
            const int first = ref.file->segment_from, last = ref.file->segment_to;
            const bool moves = anim != file.matrices.end();
            if (moves) {
                ASSERT_EQ(anim->second.size(), perFrame * static_cast<std::size_t>(last - first + 1)) << name;
                const int posedFrame = o.args[1] == "-k:7" ? 7 : first;
                for (std::size_t k = 0; k < perFrame; ++k) {
                    EXPECT_EQ(posed->second[k], anim->second[static_cast<std::size_t>(posedFrame - first) * perFrame + k]);
                }
            }
            const auto written = [&](const float* v) {  // A v
                const double x = o.sx * v[0], y = o.sy * v[1], z = o.sz * v[2];
                return o.swap ? Vec3d{x, z, y} : Vec3d{x, y, z};
            };
            double worst = 0.0, size = 0.0;
            for (int f = first; f <= last; ++f) {
                const std::vector<lib3dsref::WorldMesh> world = lib3dsref::worldMeshes(ref.file, static_cast<float>(f));
                double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
                for (const generated::Draw& d : replay.draws) {
                    ASSERT_GE(d.matrixIndex, 0) << name << " draws " << d.list << " without a matrix";
                    const std::string object = d.list.substr(4, d.list.size() - 7);
                    Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(ref.file, object.c_str());
                    ASSERT_NE(mesh, nullptr) << object;
                    const lib3dsref::WorldMesh* want = nullptr;
                    for (const auto& w : world) {
                        if (w.node == object && w.instance.empty()) want = &w;
                    }
                    ASSERT_NE(want, nullptr) << object;
                    const std::array<uint32_t, 16>& words =
                        moves ? anim->second[static_cast<std::size_t>(f - first) * perFrame +
                                             static_cast<std::size_t>(d.matrixIndex)]
                              : posed->second[static_cast<std::size_t>(d.matrixIndex)];
                    for (const generated::VertexLine& v : file.vertexArrays.at("Vtx_" + object)) {
                        // The stored vertex it was written from: the nearest
                        // once scaled and swapped (a written one is truncated).
                        std::size_t from = 0;
                        double nearest = 1e300;
                        for (Lib3dsDword i = 0; i < mesh->points; ++i) {
                            const Vec3d a = written(mesh->pointL[i].pos);
                            const double dist = std::hypot(a.x - v.x(), a.y - v.y(), a.z - v.z());
                            if (dist < nearest) {
                                nearest = dist;
                                from = i;
                            }
                        }
                        const Vec3d got = through(words, v);
                        const Vec3d expect = written(want->points[from].data());
                        worst = std::fmax(worst, std::hypot(got.x - expect.x, got.y - expect.y, got.z - expect.z));
                        const double e[3] = {expect.x, expect.y, expect.z};
                        for (int a = 0; a < 3; ++a) {
                            low[a] = std::fmin(low[a], e[a]);
                            high[a] = std::fmax(high[a], e[a]);
                        }
                    }
                }
                for (int a = 0; a < 3; ++a) size = std::fmax(size, high[a] - low[a]);
                if (!moves) break;
            }
            std::printf("lib3ds figures: %s %s: written vertices through their matrices at %d frames, largest "
                        "deviation %.3f units, scene size %.1f\n",
                        name, o.args[1].c_str(), moves ? last - first + 1 : 1, worst, size);
            EXPECT_LE(worst, 2.0 + 0.005 * size) << name << " " << o.args[1];
        }
    }
}

#endif
