// -k end to end: the option's rules, the matrices and the scene list's
// commands written for hand-built scenes, the warnings of bad keyframers,
// and the three animated scenes of assimp-testmodels, each written vertex
// through its decoded matrix against lib3ds's world positions at every frame,
// compiled in every profile and replayed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "emu_compare.h"
#include "generated_c.h"
#include "keyframe/fixed_matrix.h"
#include "keyframe/keyframer_chunk.h"
#include "preview/camera.h"
#include "preview/render.h"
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

// -d with an animated scene: the header declares the posed matrices, the
// frames' matrices with their count per frame, and the pose function, with
// the types the C file defines them with (the C file compiles after it).
TEST(KeyframerScene, DeclarationsHeaderOfAnAnimatedScene) {
    const testutil::TempDir dir;
    const scene::Bytes bytes =
        scene::mainChunk({scene::editor({scene::meshObject("box", kCube, kCubeFaces),
                                         scene::meshObject("lid", kCube, kCubeFaces)}),
                          scene::keyframerOf({scene::segment(0, 4),
                                              scene::node(0, "box", 0xFFFF,
                                                          {scene::positionTrack({Key{0, {0, 0, 0}}, Key{4, {40, 0, 0}}})}),
                                              scene::node(1, "lid", 0, {})})})
            .bytes();
    scene::writeFile(dir.file("anim.3ds"), bytes);
    const testutil::RunResult r = testutil::runInProcess(
        {"-p:lv", "-g:f3dex2", "-k:2", dir.file("anim.3ds"), "-d:" + dir.file("anim.h"), dir.file("anim.c")});
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string header = testutil::readFile(dir.file("anim.h"));
    const std::string c = testutil::readFile(dir.file("anim.c"));
    EXPECT_NE(header.find("extern Mtx Mtx_lvanim[];\nextern Mtx Anim_lvanim[][2];\nextern void Pose_lvanim(int frame);\n"),
              std::string::npos)
        << header;
    EXPECT_NE(c.find("Mtx Mtx_lvanim[2] VORLA_ALIGN8 = {\n"), std::string::npos);
    EXPECT_NE(c.find("Mtx Anim_lvanim[5][2] VORLA_ALIGN8 = {\n"), std::string::npos);
    EXPECT_NE(c.find("void Pose_lvanim(int frame)\n"), std::string::npos);

    // Used through the header alone: the row of a frame holds two matrices,
    // the function takes a frame; then the C file after the header, where a
    // declaration of another type fails.
    std::string diagnostics;
    testutil::writeText(dir.file("alone.c"),
                        header + "typedef char two[sizeof Anim_lvanim[0] == 2 * sizeof(Mtx) ? 1 : -1];\n"
                                 "void (*pose)(int) = Pose_lvanim;\n"
                                 "Mtx *posed(void) { return Mtx_lvanim; }\n");
    EXPECT_EQ(generated::compile(dir.file("alone.c"), diagnostics), 0) << diagnostics;
    EXPECT_EQ(generated::compile(dir.file("anim.c"), diagnostics, dir.file("anim.h")), 0) << diagnostics;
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

// The preview of -k draws each object where its matrix puts it at the
// posed frame. A bar (80 x 10 x 10 about the origin) lies along x at frame
// 0 and is turned a quarter about z by frame 10, after which the last key
// holds: at frame 15 it stands along y, (x, y, z) -> (-y, x, z). Where the
// preview's camera puts points of the bar's front face, worked out from
// those hand-posed corners, the picture shows the bar or the background.
TEST(KeyframerPreview, DrawsThePoseOfThePosedFrame) {
    const testutil::TempDir dir;
    std::vector<scene::V3> bar;
    for (const scene::V3& c : kCube) bar.push_back({c.x * 8, c.y, c.z});
    const scene::Bytes bytes =
        scene::mainChunk({scene::editor({scene::meshObject("bar", bar, kCubeFaces)}),
                          scene::keyframerOf({scene::segment(0, 20),
                                              scene::node(0, "bar", 0xFFFF,
                                                          {scene::rotationTrack({Key{0, {0, 0, 0, 1}},
                                                                                 Key{10, {-kHalfPi, 0, 0, 1}}})})})})
            .bytes();
    constexpr int kWidth = 160, kHeight = 120;
    const struct {
        int frame;
        bool standing;
    } frames[] = {{0, false}, {15, true}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame);
        const Converted out =
            convert(dir, bytes, {"-g:f3dex2", "-k:" + std::to_string(f.frame), "-v:" + dir.file("pose.png") + ",160x120"});
        ASSERT_EQ(out.run.status, 0) << out.run.console;
        const emu::Picture picture = emu::readPicture(dir.file("pose.png"));
        ASSERT_EQ(picture.width, kWidth);
        const auto posed = [&f](double x, double y, double z) { return f.standing ? Vec3d{-y, x, z} : Vec3d{x, y, z}; };
        vorla::Bounds box;
        for (const scene::V3& c : bar) {
            const Vec3d p = posed(c.x, c.y, c.z);
            box.add(p.x, p.y, p.z);
        }
        const vorla::Camera camera = vorla::frameCamera(box, kWidth, kHeight);
        const auto pixel = [&](const Vec3d& p) {
            const vorla::ViewPoint v = vorla::toView(camera, p.x, p.y, p.z);
            const int column = static_cast<int>(std::floor(kWidth / 2.0 + vorla::screenX(camera, v)));
            const int row = static_cast<int>(std::floor(kHeight / 2.0 - vorla::screenY(camera, v)));
            const uint8_t* rgb = &picture.rgb[(static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(column)) * 3];
            return std::array<int, 3>{rgb[0], rgb[1], rgb[2]};
        };
        const std::array<int, 3> background{vorla::kBackground.r, vorla::kBackground.g, vorla::kBackground.b};
        // Along the bar's own x, on its front face (z = 5): the bar.
        for (const double along : {-30.0, 0.0, 30.0}) {
            EXPECT_NE(pixel(posed(along, 0, 5)), background) << along;
        }
        // Where the other pose would have it: the background.
        const Vec3d across = posed(0, 30, 5), acrossBack = posed(0, -30, 5);
        EXPECT_EQ(pixel(across), background);
        EXPECT_EQ(pixel(acrossBack), background);
    }
}

// The preview keeps the fractions of a vertex moved by its matrix, as the
// console does. A box of odd corners, of both signs, halved by its node's
// scale lies between whole units everywhere; the camera frames the box, so
// at half the size it draws exactly the picture of the box as stored. Each
// corner rounded to whole units would move the two sides of the box apart
// by different amounts.
TEST(KeyframerPreview, KeepsTheFractionsOfMovedVertices) {
    const testutil::TempDir dir;
    const std::vector<scene::V3> box = scene::boxCorners({-21, -13, -9}, {39, 27, 17});
    const std::vector<scene::Tri> faces = scene::boxCornerFaces();
    const scene::Bytes bytes =
        scene::mainChunk({scene::editor({scene::meshObject("box", box, faces)}),
                          scene::keyframerOf({scene::segment(0, 0), scene::node(0, "box", 0xFFFF,
                                                                                {scene::scaleTrack({Key{0, {0.5f, 0.5f, 0.5f}}})})})})
            .bytes();
    const Converted halved = convert(dir, bytes, {"-g:f3dex2", "-k", "-v:" + dir.file("halved.png") + ",160x120"});
    ASSERT_EQ(halved.run.status, 0) << halved.run.console;
    ASSERT_EQ(halved.file.matrices.at("Mtx_scene").size(), 1u);
    const Converted stored = convert(dir, bytes, {"-g:f3dex2", "-v:" + dir.file("stored.png") + ",160x120"});
    ASSERT_EQ(stored.run.status, 0) << stored.run.console;
    const emu::Picture a = emu::readPicture(dir.file("halved.png")), b = emu::readPicture(dir.file("stored.png"));
    ASSERT_EQ(a.width, 160);
    EXPECT_TRUE(a.rgb == b.rgb);
}

#ifdef VORLA_HAVE_LIB3DS

// Each written vertex of the three animated scenes and of the rigged scene
// (keyframer_builder.h: a dummy, pivots, local axes, an instance, spline
// keys with ease) through its matrix at every frame of the segment (Anim_,
// and Mtx_ at the posed frame) against lib3ds's world position of the
// vertex it was written from, scaled and swapped as the options ask. A
// drawing's matrix is matched to its node (name and instance) by the order
// of the drawing nodes in the keyframer.
TEST(KeyframerScene, ScenesAgreeWithLib3dsAtEveryFrame) {
    const testutil::TempDir rigged;
    ASSERT_TRUE(scene::writeFile(rigged.file("rigged.3ds"), scene::riggedScene()));
    std::vector<std::string> scenes = {rigged.file("rigged.3ds")};
    for (const char* name : {"RotatingCube.3DS", "CameraRollAnimWithChildObject.3ds", "TargetCameraAnim.3ds"}) {
        const std::string path = std::string("/usr/share/assimp/models/3DS/") + name;
        if (testutil::fileExists(path)) {
            scenes.push_back(path);
        } else {
            std::printf("lib3ds figures: %s is not there (assimp-testmodels is not installed)\n", name);
        }
    }
    struct Options {
        std::vector<std::string> args;
        double sx, sy, sz;
        bool swap;
        long slots;
    };
    const Options optionSets[] = {{{"-g:f3dex2", "-k"}, 1, 1, 1, false, 32},
                                  {{"-g:f3d", "-k:7", "-s:2", "-sz:-3", "-r"}, 2, 2, -3, true, 16},
                                  {{"-g:f3dex", "-k", "-s:0.5"}, 0.5, 0.5, 0.5, false, 32}};
    for (const std::string& path : scenes) {
        const std::string name = path.substr(path.rfind('/') + 1);
        lib3dsref::FileHolder ref(path);
        ASSERT_NE(ref.file, nullptr);
        // The drawing nodes in the keyframer's order: the object nodes of a
        // mesh, dummies aside.
        const std::string file = testutil::readFile(path);
        const scene::Bytes body = scene::keyframerBody(scene::Bytes(file.begin(), file.end()));
        const vorla::KeyframerRead read = vorla::readKeyframer(body.data(), body.size());
        ASSERT_EQ(read.status, vorla::KeyframerStatus::ok) << name;
        std::vector<const vorla::KeyframeNode*> drawingNodes;
        for (const vorla::KeyframeNode& n : read.keyframer.nodes) {
            if (n.kind == vorla::NodeKind::object && !vorla::isDummy(n) &&
                lib3ds_file_mesh_by_name(ref.file, n.name.c_str()) != nullptr) {
                drawingNodes.push_back(&n);
            }
        }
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
                ASSERT_EQ(replay.draws.size(), drawingNodes.size()) << name;
                for (const generated::Draw& d : replay.draws) {
                    ASSERT_GE(d.matrixIndex, 0) << name << " draws " << d.list << " without a matrix";
                    ASSERT_LT(static_cast<std::size_t>(d.matrixIndex), drawingNodes.size()) << name;
                    const vorla::KeyframeNode& node = *drawingNodes[static_cast<std::size_t>(d.matrixIndex)];
                    const std::string object = d.list.substr(4, d.list.size() - 7);
                    ASSERT_EQ(object, node.name) << name << " matrix " << d.matrixIndex;
                    Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(ref.file, object.c_str());
                    ASSERT_NE(mesh, nullptr) << object;
                    const lib3dsref::WorldMesh* want = nullptr;
                    for (const auto& w : world) {
                        if (w.node == node.name && w.instance == node.instance) want = &w;
                    }
                    ASSERT_NE(want, nullptr) << object << " " << node.instance;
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
            std::string options;
            for (const std::string& a : o.args) options += (options.empty() ? "" : " ") + a;
            std::printf("lib3ds figures: %s %s: written vertices through their matrices at %d frames, largest "
                        "deviation %.3f units, scene size %.1f\n",
                        name.c_str(), options.c_str(), moves ? last - first + 1 : 1, worst, size);
            EXPECT_LE(worst, 2.0 + 0.005 * size) << name << " " << options;
        }
    }
}

#endif
