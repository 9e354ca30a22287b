// Whole scenes through the program: the generated file compared with files
// worked out by hand, compiled as C, and its object lists replayed through a
// 16-slot vertex buffer to check that they draw exactly the object's faces.
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

#include "cli/run.h"
#include "fixture_scenes.h"
#include "generated_c.h"
#include "scene_builder.h"
#include "test_util.h"

using namespace scene;

namespace {

// One object that must be drawn, with its expected faces. The name differs from the one in the
// scene where the program changes it: "Left-Door" gives Left_Door, "Box 01" gives Box_01, and the
// second "BOX" gives BOX_2.
struct SceneObject {
    std::string listName;  // as registered, without prefix: Vtx_<name>_dl
    std::vector<Tri> faces;
};

// Triangles that share vertex 0: fan(16) runs from {0,1,2} to {0,16,17}. It touches 18 vertices,
// two more than a 16-slot buffer holds, so its list has to load vertices again between triangles.
// A caller must supply faces + 2 vertices.
std::vector<Tri> fan(uint16_t faces) {
    std::vector<Tri> f;
    for (uint16_t i = 1; i <= faces; ++i) f.push_back(Tri{0, i, static_cast<uint16_t>(i + 1)});
    return f;
}

// Five objects in and out of the usual chunk order: mapping coordinates
// after the face list, a face list without a vertex list (left out, with a
// warning), a waypoint whose vertex list follows its face list, and a
// repeated name.
Bytes meshScene(std::vector<SceneObject>* objects = nullptr) {
    const std::vector<Tri> door{{0, 1, 2, 7}};
    const std::vector<Tri> box{{0, 1, 2, 6}, {0, 2, 3, 7}};
    const std::vector<Tri> loose{{0, 1, 2, 7}};
    const std::vector<Tri> fanFaces = fan(16);
    std::vector<V3> fanVertices{{0, 0, 0}};
    for (int i = 1; i <= 17; ++i) fanVertices.push_back(V3{10.0f * i, 100, 0});
    if (objects != nullptr) {
        *objects = {{"Left_Door", door}, {"BOX", box}, {"BOX_2", fanFaces}};
    }
    Bytes version;
    putU32(version, 3);
    return mainChunk(
               {Chunk(0x0002, version),
                editor({Chunk(0x3D3E, version),
                        meshObject("Left-Door", {{0, 0, 0}, {0, 0, 1}, {4, -3, 1}, {12.7f, -4.2f, 0.0f}}, door,
                                   {{16.5f, -20.0f}, {0.0004f, -16.0f}, {0.25f, 0.75f}, {0.5f, 1.0f}}),
                        object("BOX", {triMesh({vertexList({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {40000, 0, 0}}),
                                                faceList(box), mapList({{0, 0}, {1, 0}, {1, 1}, {0, 1}})})}),
                        object("Box 01", {triMesh({faceList(loose)})}),
                        object("#Lamp-1", {triMesh({faceList({{0, 1, 2}}), vertexList({{1, 2, 3}, {3, 4, 5}})})}),
                        object("BOX", {triMesh({vertexList(fanVertices), mapList({{0.5f, 0.5f}, {0.25f, 0.25f}}),
                                                faceList(fanFaces)})})}),
                keyframer()})
        .bytes();
}

std::string dataFile(const std::string& name) { return testutil::readFile(testutil::sourceDir() + "/tests/data/" + name); }

// What the program writes after the object sections is the scene list.
void expectObjectSections(const std::string& output, const std::string& expected) {
    // An empty expected file would match any output in the prefix comparison below, so it is
    // rejected first.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(output.substr(0, expected.size()), expected);
    // substr throws when its start lies past the end, so output shorter than expected yields an
    // empty rest here; the comparison above has already reported it.
    const std::string rest = output.size() > expected.size() ? output.substr(expected.size()) : "";
    EXPECT_TRUE(rest.empty() || rest.compare(0, 8, "Gfx Wtx_") == 0) << rest;
}

// Compiles the file; arrays that lists name but the file does not define are
// declared extern first, and must be exactly `undefined`.
void expectCompiles(const std::string& path, const generated::File& file,
                    const std::set<std::string>& undefined = {}) {
    // A set, so that an array is declared once however often its list is named, and so that it can
    // be compared with `undefined` whatever the order.
    std::set<std::string> missing;
    std::string declarations;
    for (const std::string& list : file.displayListOrder) {
        // Seven is the length of "Vtx_" plus "_dl". The suffix is cut off without being checked:
        // Vtx_Box_01_dl becomes Vtx_Box_01.
        if (list.compare(0, 4, "Vtx_") != 0 || list.size() < 7) continue;
        const std::string array = list.substr(0, list.size() - 3);
        if (file.vertexArrays.count(array) == 0) {
            missing.insert(array);
            declarations += "extern Vtx_tn " + array + "[];\n";
        }
    }
    // Equality works both ways: an array missing unexpectedly fails, and so does one that was
    // expected to be missing but is defined.
    EXPECT_EQ(missing, undefined);
    std::string declarationFile;
    if (!declarations.empty()) {
        // An extern array of unknown size is enough for C to take the address of its elements, so
        // a list without its array can still be compiled. The path stays empty when nothing is
        // missing.
        declarationFile = path + ".decl.h";
        testutil::writeText(declarationFile, declarations);
    }
    std::string diagnostics;
    EXPECT_EQ(generated::compile(path, diagnostics, declarationFile), 0) << diagnostics;
}

// Replays one list and compares vertex indices corner by corner. A rotated triangle such as b, c,
// a fails although its winding is the same, and so do faces drawn in another order. With
// `reversed`, face {0,1,2} must come out as {2,1,0}.
void expectDrawsFaces(const generated::File& file, const std::string& listName, const std::vector<Tri>& faces,
                      bool reversed) {
    const generated::Replay replay = generated::replayObjectList(file, listName);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(replay.errors.empty()) << listName << ": " << replay.errors.front();
    // Has to stop here on a mismatch, because the loop indexes both vectors with the same f. An
    // ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(replay.triangles.size(), faces.size()) << listName;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const generated::Triangle expected =
            reversed ? generated::Triangle{faces[f].c, faces[f].b, faces[f].a}
                     : generated::Triangle{faces[f].a, faces[f].b, faces[f].c};
        ASSERT_EQ(replay.triangles[f], expected) << listName << " face " << f;
    }
}

// One command line with everything it should produce. `prefix` and `reversed` repeat what `args`
// asks for with -p: and -r, and must be changed together with it.
struct SceneRun {
    const char* label;
    std::vector<std::string> args;  // the source and destination come last
    const char* destination;
    const char* expectedOutput;
    const char* expectedConsole;
    std::string prefix;
    bool reversed;
};

class MeshScene : public ::testing::TestWithParam<SceneRun> {};

TEST_P(MeshScene, ProcessWritesTheExpectedFileWhichCompilesAndDrawsTheFaces) {
    const SceneRun& c = GetParam();
    testutil::TempDir dir;
    std::vector<SceneObject> objects;
    const Bytes bytes = meshScene(&objects);
    ASSERT_EQ(bytes.size(), 865u) << "the size the expected console shows";
    ASSERT_TRUE(writeFile(dir.file("scene.3ds"), bytes));
    std::vector<std::string> args = c.args;
    args.push_back("scene.3ds");
    args.push_back(c.destination);

    const testutil::RunResult run = testutil::runProcess(testutil::vorlaBinary(), args, dir.path());

    EXPECT_EQ(run.status, 0) << run.console;
    EXPECT_EQ(run.console, dataFile(c.expectedConsole));
    const std::string output = testutil::readFile(dir.file(c.destination));
    expectObjectSections(output, dataFile(c.expectedOutput));

    const generated::File file = generated::parse(output);
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();
    expectCompiles(dir.file(c.destination), file);
    EXPECT_EQ(file.displayLists.count("Vtx_" + c.prefix + "Box_01_dl"), 0u) << "the object without vertices";
    for (const SceneObject& o : objects) {
        expectDrawsFaces(file, "Vtx_" + c.prefix + o.listName + "_dl", o.faces, c.reversed);
    }
    EXPECT_EQ(file.vertexArrayOrder.size(), 3u);
}

// The label becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Runs, MeshScene,
                         ::testing::Values(SceneRun{"plain", {}, "scene.c", "mesh_scene.c", "mesh_scene.console", "", false},
                                           SceneRun{"swappedWithPrefix", {"-r", "-p:lv1_"}, "scene_r.c", "mesh_scene_r.c",
                                                    "mesh_scene_r.console", "lv1_", true}),
                         [](const ::testing::TestParamInfo<SceneRun>& info) { return std::string(info.param.label); });

TEST(MeshScene, LargeRandomMeshDrawsEveryFaceInOrder) {
    // The seed fixes the engine's sequence, but the standard leaves the distributions' algorithms
    // open, so the mesh can differ between libraries. No check below relies on particular values.
    std::mt19937 random(20240601u);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    std::uniform_int_distribution<int> index(0, 1023);
    std::vector<V3> vertices(1024);
    for (V3& v : vertices) v = V3{coordinate(random), coordinate(random), coordinate(random)};
    std::vector<Tri> faces(1024);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // Mostly a local neighbourhood, so that the buffer hits; some faces
        // repeat a corner.
        const int base = index(random);
        // Adds 0 to spread - 1 to the base and wraps around at the vertex count: base 1020 with an
        // offset of 10 gives 1030 % 1024 = 6.
        auto near = [&](int spread) { return static_cast<uint16_t>((base + index(random) % spread) % 1024); };
        faces[f] = Tri{near(24), near(24), near(24), static_cast<uint16_t>(f % 8)};
        // Faces that repeat a corner have no area, but they stay in the expected list, so dropping
        // them would fail the count of 1024.
        if (f % 17 == 0) faces[f].c = faces[f].a;
    }
    const Bytes bytes = mainChunk({editor({meshObject("Rock", vertices, faces)}), keyframer()}).bytes();

    for (const bool reversed : {false, true}) {
        // A fresh directory for each pass, so that the second can't read the first one's output.
        testutil::TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("rock.3ds"), bytes));
        std::vector<std::string> args{dir.file("rock.3ds"), dir.file("rock.c")};
        if (reversed) args.insert(args.begin(), "-r");
        const testutil::RunResult run = testutil::runInProcess(args);
        ASSERT_EQ(run.status, 0) << run.console;
        const generated::File file = generated::parse(testutil::readFile(dir.file("rock.c")));
        EXPECT_TRUE(file.errors.empty());
        ASSERT_EQ(file.vertexArrays.count("Vtx_Rock"), 1u);
        EXPECT_EQ(file.vertexArrays.at("Vtx_Rock").size(), 1024u);
        expectCompiles(dir.file("rock.c"), file);
        expectDrawsFaces(file, "Vtx_Rock_dl", faces, reversed);
        const generated::Replay replay = generated::replayObjectList(file, "Vtx_Rock_dl");
        // 3 * 1024 = 3072 would be one load per corner. The bound is loose: it shows that there is
        // reuse, not how good it is.
        EXPECT_LT(replay.loads, 3 * faces.size()) << "resident vertices are not loaded again";
    }
}

TEST(MeshScene, ExampleSceneCompilesAndItsListsReplay) {
    testutil::TempDir dir;
    const std::string examples = testutil::sourceDir() + "/examples";
    // Runs in the examples directory but writes to the temporary one, so the source tree stays
    // unchanged.
    const testutil::RunResult run =
        testutil::runProcess(testutil::vorlaBinary(), {"scene.3ds", dir.file("scene.c")}, examples);
    ASSERT_EQ(run.status, 0) << run.console;
    EXPECT_EQ(run.console.find("Warning"), std::string::npos) << "its meshes are modelled in game units";
    const generated::File file = generated::parse(testutil::readFile(dir.file("scene.c")));
    EXPECT_TRUE(file.errors.empty());
    expectCompiles(dir.file("scene.c"), file);
    std::size_t lists = 0;
    for (const std::string& name : file.displayListOrder) {
        // Lists with other prefixes draw no object of their own here and are skipped; the count
        // below keeps the loop from passing with nothing checked.
        if (name.compare(0, 4, "Vtx_") != 0) continue;
        const generated::Replay replay = generated::replayObjectList(file, name);
        EXPECT_TRUE(replay.errors.empty()) << name << ": " << replay.errors.front();
        EXPECT_FALSE(replay.triangles.empty()) << name;
        ++lists;
    }
    EXPECT_GE(lists, 2u);
}

// Face data no array can draw, in the default form and with -g: faces with a
// corner past the vertex list are left out of their object's list, and an
// object whose face list has no vertex list is left out of the file and the
// scene list, each with its warning; the file compiles as it is.
TEST(MeshScene, FacesNoArrayCanDrawAreLeftOutInBothForms) {
    fixtures::Fixture odd;
    for (fixtures::Fixture& f : fixtures::builtFixtures()) {
        if (f.name == "odd_faces") odd = std::move(f);
    }
    ASSERT_FALSE(odd.scene.empty());
    for (const char* form : {"", "-g:f3d", "-g:f3dex2"}) {
        SCOPED_TRACE(form);
        testutil::TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("odd.3ds"), odd.scene));
        std::vector<std::string> args{"odd.3ds", "odd.c"};
        if (*form != '\0') args.insert(args.begin(), form);
        const testutil::RunResult run = testutil::runProcess(testutil::vorlaBinary(), args, dir.path());
        ASSERT_EQ(run.status, 0) << run.console;
        EXPECT_NE(run.console.find(odd.expectedText), std::string::npos) << run.console;
        EXPECT_NE(run.console.find("\nWarning \"Loose\" has faces but no vertices; it is left out\n"), std::string::npos)
            << run.console;
        const std::string text = testutil::readFile(dir.file("odd.c"));
        EXPECT_EQ(text.find("Vtx_Loose"), std::string::npos) << "neither a list nor a call";
        const generated::File file = generated::parse(text);
        EXPECT_TRUE(file.errors.empty()) << file.errors.front();
        std::string diagnostics;
        EXPECT_EQ(generated::compileWhole(dir.file("odd.c"), file, diagnostics), 0) << diagnostics;
        // The replay reads one-triangle lists (not those of -g:f3dex2); the
        // batched list of -g:f3d draws array entries in its own order.
        if (std::string(form) == "-g:f3dex2") continue;
        const generated::Replay replay = generated::replayObjectList(file, "Vtx_Shard_dl");
        EXPECT_TRUE(replay.errors.empty()) << replay.errors.front();
        EXPECT_EQ(replay.triangles.size(), 3u) << "the three faces within the vertex list";
        if (*form != '\0') continue;
        expectDrawsFaces(file, "Vtx_Shard_dl", {{0, 1, 2}, {0, 2, 3}, {4, 4, 4}}, false);
        expectDrawsFaces(file, "Vtx_Box_dl", fixtures::boxFaces(), false);
    }
}

// The checks above must be able to fail: faulty generated text is caught.
TEST(GeneratedFileChecks, CatchFaultyText) {
    testutil::TempDir dir;
    const std::string good = std::string(vorla::kAlignmentBlock) + "Vtx_tn Vtx_A[] VORLA_ALIGN8 = {\n{0,0,0,0,0,0,0,0,127,255},\n};\n\n"
                             "Gfx Vtx_A_dl[] = {\ngsSPVertex(&Vtx_A[0],1,15),\ngsSP1Triangle(15,15,15,0),\n"
                             "gsSPEndDisplayList(),\n};\n\n";
    std::string diagnostics;
    testutil::writeText(dir.file("good.c"), good);
    // The unchanged text must compile first, or the failures below would prove nothing. It uses
    // slot 15, the last of 16, so that slot 16 in the first fault is just out of range.
    EXPECT_EQ(generated::compile(dir.file("good.c"), diagnostics), 0) << diagnostics;
    const std::pair<std::string, std::string> faults[] = {
        {"gsSP1Triangle(15,15,15,0)", "gsSP1Triangle(16,15,15,0)"},  // no slot 16
        {"&Vtx_A[0]", "&Vtx_A_dl[0]"},                               // not a vertex
        {"{0,0,0,0,0,0,0,0,127,255}", "{0,0,0,0,0,0,0,0,128,255}"},  // normal byte out of range
        {"Vtx_tn Vtx_A[]", "Vtx_tn Vtx_B[]"},                        // undefined array
    };
    for (const auto& fault : faults) {
        std::string text = good;
        // Each pattern must occur in the good text: otherwise find returns npos and replace
        // throws.
        text.replace(text.find(fault.first), fault.first.size(), fault.second);
        testutil::writeText(dir.file("bad.c"), text);
        EXPECT_NE(generated::compile(dir.file("bad.c"), diagnostics), 0) << fault.second;
    }

    // The array has two vertices and only slot 0 is filled before the triangle asks for slot 1.
    // Vtx_A[2] is one past the end.
    const generated::File file = generated::parse(
        "Vtx_tn Vtx_A[] VORLA_ALIGN8 = {\n{0,0,0,0,0,0,0,0,0,255},\n{1,0,0,0,0,0,0,0,0,255},\n};\n\n"
        "Gfx Vtx_A_dl[] = {\ngsSPVertex(&Vtx_A[0],1,0),\ngsSP1Triangle(0,1,0,0),\n"
        "gsSPVertex(&Vtx_B[0],1,2),\ngsSPVertex(&Vtx_A[2],1,3),\n};\n\n");
    const generated::Replay replay = generated::replayObjectList(file, "Vtx_A_dl");
    // An empty slot, a foreign array, a load beyond the array, no end.
    EXPECT_EQ(replay.errors.size(), 4u);
    // The triangle with the empty slot is reported and not recorded.
    EXPECT_TRUE(replay.triangles.empty());
}

}  // namespace
