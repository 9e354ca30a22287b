// Option -g through the whole program: each profile's lists replayed through
// its buffer draw exactly the object's faces, each once, with the winding of
// the default list; the vertex array holds the default values of each vertex
// it loads; the file compiles against a stand-in as strict as the buffer;
// objects of up to 65,535 vertices and faces convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "generated_c.h"
#include "scene_builder.h"
#include "scene_run.h"
#include "test_util.h"

using namespace scene;

namespace {

// One spelling of the option with the limits its output has to keep: the number of vertices the
// buffer holds and the bits that number a slot in it, 4 bits for 16 slots and 5 for 32.
struct Profile {
    const char* option;
    long bufferSize;
    int slotBits;
};
// The mixed capitals make these runs also check that names match in either case.
// LargeMeshesConvertWithGAndAreRefusedWithAHintWithout picks entries 0 and 2 by position.
const Profile kProfiles[] = {{"-g:f3d", 16, 4}, {"-G:F3DEX", 32, 5}, {"-g:F3dEx2", 32, 5}};

using testutil::Converted;

using testutil::convertScene;

// A position whose whole units name its vertex: x and y from the index.
V3 numbered(uint32_t i) { return V3{static_cast<float>(i % 256), static_cast<float>(i / 256), 7.0f}; }

// Positions stay distinct up to 65,536 vertices, so a written vertex can be traced back to its
// index: vertex 300 lies at (44, 1, 7), and 1 * 256 + 44 is 300 again.
std::vector<V3> numberedVertices(uint32_t count) {
    std::vector<V3> v;
    for (uint32_t i = 0; i < count; ++i) v.push_back(numbered(i));
    return v;
}

// The first `faceCount` faces of a grid 64 vertices wide over `vertexCount`
// vertices, two a cell, every corner inside.
std::vector<Tri> gridFaces(uint32_t vertexCount, uint32_t faceCount) {
    std::vector<Tri> f;
    // The bound on i + 65 keeps the cell's far corner inside the vertex list. A small grid can run
    // out before faceCount is reached, so a caller that needs the exact number has to check the
    // size.
    for (uint32_t i = 0; f.size() < faceCount && i + 65 < vertexCount; ++i) {
        // The last vertex of a row starts no cell; its right-hand neighbour would be the first
        // vertex of the next row.
        if (i % 64 == 63) continue;
        const auto a = static_cast<uint16_t>(i), b = static_cast<uint16_t>(i + 1);
        const auto c = static_cast<uint16_t>(i + 64), d = static_cast<uint16_t>(i + 65);
        f.push_back({a, b, c, 7});
        // An odd faceCount ends with half a cell.
        if (f.size() < faceCount) f.push_back({b, d, c, 7});
    }
    return f;
}

// Replays `listName` through the profile's buffer and checks that it draws
// `faces`, each exactly once and as a, b, c (c, b, a when reversed), each
// entry it loads standing for the vertex numbered() placed there.
void expectDrawsEachFaceOnce(const generated::File& file, const std::string& listName, const std::vector<Tri>& faces,
                             long bufferSize, bool reversed) {
    // The replay follows the loads and gives each triangle as indices into the vertex array, not
    // as buffer slots, so faces can be compared wherever their vertices were loaded.
    const generated::Replay replay = generated::replayObjectList(file, listName, bufferSize);
    ASSERT_TRUE(replay.errors.empty()) << listName << ": " << replay.errors.front();
    // A list is named after its array with "_dl" added: dropping three characters turns
    // "Vtx_Mesh_dl" into "Vtx_Mesh".
    const std::vector<generated::VertexLine>& entries = file.vertexArrays.at(listName.substr(0, listName.size() - 3));
    std::vector<generated::Triangle> drawn;
    for (const generated::Triangle& t : replay.triangles) {
        generated::Triangle source{};
        for (int k = 0; k < 3; ++k) {
            const generated::VertexLine& e = entries.at(static_cast<std::size_t>(t[k]));
            // Undoes numbered(): an entry at x 44, y 1 stands for source vertex 300, even if the
            // array holds that vertex more than once.
            source[k] = e.y() * 256 + e.x();
        }
        drawn.push_back(source);
    }
    std::vector<generated::Triangle> expected;
    for (const Tri& f : faces) {
        expected.push_back(reversed ? generated::Triangle{f.c, f.b, f.a} : generated::Triangle{f.a, f.b, f.c});
    }
    // Batching may draw faces in another order, so both lists are sorted. Corners within a
    // triangle are left alone, which keeps the winding in the comparison, and a face drawn twice
    // or missed makes the lists differ.
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected) << listName;
}

// The figures of the console's GFX line.
std::string gfxLine(const std::string& console) {
    // The newline in the search ties the match to the start of a line and is skipped in the
    // result. A console without such a line gives an empty string.
    const std::size_t at = console.find("\nGFX: ");
    return at == std::string::npos ? "" : console.substr(at + 1, console.find('\n', at + 1) - at - 1);
}

// A mesh with the label that failure messages show for it.
struct MeshCase {
    const char* label;
    std::vector<V3> vertices;
    std::vector<Tri> faces;
};

// Tests take meshes from this list by position (1 is strip32, 2 the fan, 5 the grid), so a new
// mesh belongs at the end. Each one also has to convert without -g, which limits it to 1,024
// vertices.
std::vector<MeshCase> edgeMeshes() {
    std::vector<MeshCase> out;
    // Exactly one buffer's worth of vertices: a strip over 16 and over 32.
    for (uint32_t n : {16u, 32u}) {
        std::vector<Tri> strip;
        // A strip over n vertices has n - 2 faces, 14 and 30 here. The unsigned 2u keeps the
        // comparison with n unsigned.
        for (uint16_t i = 0; i + 2u < n; ++i) strip.push_back({i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
        out.push_back({n == 16 ? "strip16" : "strip32", numberedVertices(n), strip});
    }
    // All 100 faces share vertex 0 while the other 101 vertices overflow either buffer, so the
    // shared corner has to be available after every reload.
    std::vector<Tri> fan;
    for (uint16_t i = 1; i <= 100; ++i) fan.push_back({0, i, static_cast<uint16_t>(i + 1)});
    out.push_back({"fan100", numberedVertices(102), fan});
    // No two faces share a vertex, so nothing can be reused between loads: 16 slots take 5 whole
    // faces and 32 slots take 10.
    std::vector<Tri> disjoint;
    for (uint16_t i = 0; i < 40; ++i) {
        disjoint.push_back({static_cast<uint16_t>(3 * i), static_cast<uint16_t>(3 * i + 1), static_cast<uint16_t>(3 * i + 2)});
    }
    out.push_back({"disjoint40", numberedVertices(120), disjoint});
    // Faces with a repeated corner cover no area but still count as faces; the list has to draw
    // them, even {3, 3, 3}.
    out.push_back({"repeatedCorner", numberedVertices(4), {{0, 0, 1}, {1, 2, 3}, {3, 3, 3}}});
    // 600 vertices give 527 cells, enough for 1,054 faces, so the 1,024 asked for are reached.
    out.push_back({"grid1024", numberedVertices(600), gridFaces(600, 1024)});
    // The fixed seed gives the same three meshes on every run, so a failure can be repeated.
    std::mt19937 random(13);
    for (int m = 0; m < 3; ++m) {
        // Between 3 and 302 vertices, with 1 to 500 faces below. Corners are drawn independently,
        // so repeated corners and repeated faces can occur, and some vertices may belong to no
        // face.
        const uint32_t n = 3 + random() % 300;
        std::vector<Tri> f;
        const uint32_t faces = 1 + random() % 500;
        for (uint32_t i = 0; i < faces; ++i) {
            f.push_back({static_cast<uint16_t>(random() % n), static_cast<uint16_t>(random() % n),
                         static_cast<uint16_t>(random() % n)});
        }
        out.push_back({m == 0 ? "random0" : m == 1 ? "random1" : "random2", numberedVertices(n), f});
    }
    return out;
}

// The run without -g supplies the reference vertex lines, and each profile's output is then held
// against them. Both runs take the same -r setting, because that option changes the positions.
TEST(BatchedLists, EveryProfileDrawsEachFaceOnceWithTheDefaultVertexValues) {
    testutil::TempDir dir;
    for (const MeshCase& mesh : edgeMeshes()) {
        std::vector<UV> uvs;
        // The first coordinate steps through 90 values, so an entry that pairs a position with
        // another vertex's mapping is likely to match no reference line.
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) uvs.push_back({0.01f * static_cast<float>(i % 90), 0.5f});
        const Bytes bytes = scene::mainChunk({editor({meshObject("Mesh", mesh.vertices, mesh.faces, uvs)}), keyframer()}).bytes();
        for (const bool reversed : {false, true}) {
            std::vector<std::string> base;
            if (reversed) base.push_back("-r");
            const Converted plain = convertScene(dir, bytes, base);
            ASSERT_EQ(plain.status, 0) << mesh.label << plain.console;
            const generated::File defaults = generated::parse(plain.output);
            const std::vector<generated::VertexLine>& values = defaults.vertexArrays.at("Vtx_Mesh");
            for (const Profile& p : kProfiles) {
                SCOPED_TRACE(std::string(mesh.label) + " " + p.option + (reversed ? " -r" : ""));
                std::vector<std::string> options = base;
                options.push_back(p.option);
                Converted run = convertScene(dir, bytes, options);
                ASSERT_EQ(run.status, 0) << run.console;
                const generated::File file = generated::parse(run.output);
                ASSERT_TRUE(file.errors.empty()) << file.errors.front();
                // With -r the mesh is rotated: the vertex's number is in x and z.
                if (!reversed) expectDrawsEachFaceOnce(file, "Vtx_Mesh_dl", mesh.faces, p.bufferSize, false);
                const generated::Replay replay = generated::replayObjectList(file, "Vtx_Mesh_dl", p.bufferSize);
                ASSERT_TRUE(replay.errors.empty()) << replay.errors.front();
                // With -r only the number of triangles is checked here; their corners and winding
                // are the subject of MirroredWindingIsReversed.
                EXPECT_EQ(replay.triangles.size(), mesh.faces.size());
                // Every entry is the default line of one source vertex but
                // for its normal, which -g makes within smoothing groups.
                auto withoutNormal = [](std::array<long, 10> line) {
                    // The line comes in by value, so clearing the normal's three numbers leaves
                    // the parsed file as it was.
                    line[6] = line[7] = line[8] = 0;
                    return line;
                };
                // The map serves as a set of known lines. The check runs one way only: a batched
                // array may repeat a vertex or omit one that no face uses, but may not hold a line
                // that the default array lacks.
                std::map<std::array<long, 10>, int> known;
                for (const generated::VertexLine& v : values) known[withoutNormal(v.values)] = 1;
                for (const generated::VertexLine& e : file.vertexArrays.at("Vtx_Mesh")) {
                    EXPECT_EQ(known.count(withoutNormal(e.values)), 1u) << "entry not in the default array";
                }
                // The program's own figures have to equal the counts from replaying its output, so
                // a command emitted but not counted, or counted but not emitted, shows up.
                EXPECT_EQ(gfxLine(run.console), "GFX: " + std::to_string(replay.loadCommands) + " loads, " +
                                                    std::to_string(replay.loads) + " vertices, " +
                                                    std::to_string(replay.triangleCommands) + " triangle commands");
                if (p.bufferSize == 16) {
                    // The 16-vertex profile has to draw with single-triangle commands alone.
                    EXPECT_EQ(run.output.find("gsSP2Triangles"), std::string::npos);
                }
                // The scene list draws the unbound mesh lit white, its call as
                // without -g; the waypoint function follows, empty.
                EXPECT_EQ(run.output.substr(run.output.find("Gfx Wtx_")),
                          "Gfx Wtx_out_dl[] = {\ngsDPPipeSync(),\n"
                          "gsSPTexture(0x8000, 0x8000, 0, G_TX_RENDERTILE, G_OFF),\n"
                          "gsDPSetCombineMode(G_CC_SHADE, G_CC_SHADE),\n"
                          "gsSPDisplayList(Vtx_Mesh_dl),\ngsSPEndDisplayList(),\n};\n\n"
                          "void Way_out(void)\n{\n}\n");
            }
        }
    }
}

// Complements the test above, which under -r compares counts only. For the fan's face {0, 1, 2}
// the list has to draw {2, 1, 0}.
TEST(BatchedLists, MirroredWindingIsReversed) {
    testutil::TempDir dir;
    const MeshCase mesh = edgeMeshes()[2];  // the fan
    const Bytes bytes = scene::mainChunk({editor({meshObject("Mesh", mesh.vertices, mesh.faces)}), keyframer()}).bytes();
    for (const Profile& p : kProfiles) {
        Converted run = convertScene(dir, bytes, {"-r", p.option});
        ASSERT_EQ(run.status, 0) << run.console;
        generated::File file = generated::parse(run.output);
        // -r swaps y and z: put the vertex number back where numbered() had it.
        for (generated::VertexLine& e : file.vertexArrays.at("Vtx_Mesh")) std::swap(e.values[1], e.values[2]);
        // The swap above has to come first, since this check reads the vertex number from x and y.
        expectDrawsEachFaceOnce(file, "Vtx_Mesh_dl", mesh.faces, p.bufferSize, true);
    }
}

// Compiles with the stand-in's slots as wide as the profile's buffer; arrays
// that a list names must be defined in the file itself.
void expectCompilesStrictly(const Converted& run, const generated::File& file, int slotBits) {
    for (const std::string& list : file.displayListOrder) {
        // Lists that belong to no object, such as the scene list, have no vertex array to look
        // for.
        if (list.compare(0, 4, "Vtx_") != 0) continue;
        const std::string array = list.substr(0, list.size() - 3);
        const auto found = file.vertexArrays.find(array);
        // An array has to exist exactly when some command loads from it: a list that draws nothing
        // gets no array, and a load without a definition fails here even before the compiler sees
        // it.
        const bool loads = run.output.find("gsSPVertex(&" + array + "[") != std::string::npos;
        EXPECT_EQ(found != file.vertexArrays.end(), loads) << array;
        if (found != file.vertexArrays.end()) {
            EXPECT_FALSE(found->second.empty()) << array;
        }
    }
    std::string diagnostics;
    EXPECT_EQ(generated::compile(run.path, diagnostics, "", slotBits), 0) << diagnostics;
}

// Covers objects with an empty face list, an empty vertex list, corners out of range or no vertex
// list at all, and a scene with waypoints alone. With -g each still has to give a file that
// compiles and a scene list that calls just the expected objects.
TEST(BatchedLists, ScenesWhoseDefaultFileIsInvalidCompile) {
    testutil::TempDir dir;
    struct SceneCase {
        const char* label;
        Bytes bytes;
        std::vector<std::string> called;  // object lists the scene list calls
        const char* warning;
    };
    // The expected calls are in scene order. An object with an empty vertex list keeps its list
    // and its call, while one with no vertex list is dropped from the output. In the second scene
    // {0, 1, 9} and {4, 0, 0} go past vertices 0 to 3, hence the count of 2 in its warning.
    const std::vector<SceneCase> cases = {
        {"noFaces",
         mainChunk({editor({object("Empty", {triMesh({vertexList(numberedVertices(3)), faceList({})})}),
                            object("NoVertices", {triMesh({vertexList({}), faceList({{0, 1, 2}})})}),
                            meshObject("Box", numberedVertices(3), {{0, 1, 2}})}),
                    keyframer()})
             .bytes(),
         {"Vtx_Empty_dl", "Vtx_NoVertices_dl", "Vtx_Box_dl"},
         "\nWarning \"NoVertices\" has 1 faces with corners past its 0 vertices; they are left out\n"},
        {"cornersPastTheVertices",
         mainChunk({editor({object("Past", {triMesh({vertexList(numberedVertices(4)),
                                                     faceList({{0, 1, 2}, {0, 1, 9}, {3, 2, 1}, {4, 0, 0}})})})}),
                    keyframer()})
             .bytes(),
         {"Vtx_Past_dl"},
         "\nWarning \"Past\" has 2 faces with corners past its 4 vertices; they are left out\n"},
        {"facesWithoutVertices",
         mainChunk({editor({object("Loose", {triMesh({faceList({{0, 1, 2}})})}),
                            meshObject("Box", numberedVertices(3), {{0, 1, 2}})}),
                    keyframer()})
             .bytes(),
         {"Vtx_Box_dl"},
         "\nWarning \"Loose\" has faces but no vertices; it is left out\n"},
        {"waypointsOnly",
         mainChunk({editor({object("#Start", {triMesh({vertexList({{1, 2, 3}}), faceList({{0, 0, 0}})})})}), keyframer()})
             .bytes(),
         {},
         nullptr},
    };
    for (const SceneCase& c : cases) {
        for (const Profile& p : kProfiles) {
            SCOPED_TRACE(std::string(c.label) + " " + p.option);
            const Converted run = convertScene(dir, c.bytes, {p.option});
            EXPECT_EQ(run.status, 0) << run.console;
            // An array with an empty initialiser is not valid in standard C, so no array may be
            // written without entries.
            EXPECT_EQ(run.output.find("[] = {\n};"), std::string::npos) << "an empty array";
            const generated::File file = generated::parse(run.output);
            ASSERT_TRUE(file.errors.empty()) << file.errors.front();
            const generated::SceneReplay scene = generated::replaySceneList(file, "Wtx_out_dl");
            std::vector<std::string> called;
            for (const generated::Draw& d : scene.draws) called.push_back(d.list);
            // Compares order as well as names, so a list called twice or out of turn fails.
            EXPECT_EQ(called, c.called);
            if (c.warning != nullptr) {
                EXPECT_NE(run.console.find(c.warning), std::string::npos) << run.console;
                // Only one scene has an object of this name; for the others the check holds
                // trivially.
                EXPECT_EQ(run.output.find("Loose"), std::string::npos);
            }
            expectCompilesStrictly(run, file, p.slotBits);
        }
    }
}

TEST(BatchedLists, StandInRefusesASlotPastTheBuffer) {
    testutil::TempDir dir;
    const MeshCase mesh = edgeMeshes()[1];  // 32 vertices: slots up to 31
    const Bytes bytes = scene::mainChunk({editor({meshObject("Mesh", mesh.vertices, mesh.faces)}), keyframer()}).bytes();
    const Converted run = convertScene(dir, bytes, {"-g:f3dex2"});
    ASSERT_EQ(run.status, 0);
    std::string diagnostics;
    EXPECT_EQ(generated::compile(run.path, diagnostics, "", 5), 0) << diagnostics;
    EXPECT_NE(generated::compile(run.path, diagnostics, "", 4), 0) << "a 32-slot list passed a 16-slot stand-in";
}

// Converts the same scene before and after a -g run, so a setting or table that the batched run
// leaves changed would alter the second default output.
TEST(BatchedLists, DefaultOutputIsTheSameAfterABatchedRun) {
    testutil::TempDir dir;
    const MeshCase mesh = edgeMeshes()[5];
    // The object with faces but no vertices brings the handling of incomplete objects into the
    // comparison. The default status is compared between the runs and not required to be 0.
    const Bytes bytes = scene::mainChunk({editor({meshObject("Mesh", mesh.vertices, mesh.faces),
                                                  object("Loose", {triMesh({faceList({{0, 1, 2}})})})}),
                                          keyframer()})
                            .bytes();
    const Converted before = convertScene(dir, bytes, {});
    const Converted batched = convertScene(dir, bytes, {"-g:f3dex2"});
    ASSERT_EQ(batched.status, 0);
    const Converted after = convertScene(dir, bytes, {});
    EXPECT_EQ(before.status, after.status);
    EXPECT_EQ(before.output, after.output);
    EXPECT_EQ(before.console, after.console);
    EXPECT_EQ(before.console.find("GFX"), std::string::npos);
    // Shows that -g took effect; had it been ignored, the equalities above would prove nothing.
    EXPECT_NE(before.output, batched.output);
}

// The summary's BAD VTXS counts the position components of the object's
// vertex list, whether the array writes every vertex (the default) or only
// those the batched list loads: vertex 3 is used by no face, vertex 1 by two.
TEST(BatchedLists, SaturatedVerticesAreCountedOverTheVertexList) {
    testutil::TempDir dir;
    // Three components lie outside the signed 16-bit range of -32768 to 32767: 40000 and -40000 in
    // vertex 1, and 50000 in vertex 3. Counting vertices would give 2, and counting only the
    // vertices that faces use would miss the last one.
    const Bytes bytes =
        mainChunk({editor({meshObject("Far", {{0, 0, 0}, {40000, -40000, 0}, {0, 1, 0}, {50000, 0, 0}},
                                      {{0, 1, 2}, {1, 2, 0}})}),
                   keyframer()})
            .bytes();
    for (const char* option : {"", "-g:f3d", "-g:f3dex2"}) {
        SCOPED_TRACE(option);
        std::vector<std::string> options;
        // The empty string stands for the default run, which gets no option at all.
        if (*option != '\0') options.push_back(option);
        const Converted run = convertScene(dir, bytes, options);
        ASSERT_EQ(run.status, 0) << run.console;
        EXPECT_NE(run.console.find("\nBAD VTXS:3"), std::string::npos) << run.console;
    }
}

TEST(BatchedLists, LargeMeshesConvertWithGAndAreRefusedWithAHintWithout) {
    testutil::TempDir dir;
    // One past the default limit of 1,024, one past the largest signed 16-bit number, and the
    // largest count that 16 bits hold.
    for (const uint32_t n : {1025u, 32768u, 65535u}) {
        SCOPED_TRACE(n);
        const std::vector<V3> vertices = numberedVertices(n);
        const std::vector<Tri> faces = gridFaces(n, n);
        // gridFaces can return fewer faces than asked; stopping here keeps the counts expected
        // below true.
        ASSERT_EQ(faces.size(), n);
        std::vector<UV> uvs;
        for (uint32_t i = 0; i < n; ++i) uvs.push_back({static_cast<float>(i % 64) / 64.0f, 0.25f});
        std::vector<uint16_t> all;
        // The material covers every face. Face numbers end at 65,534, so the cast loses nothing.
        for (uint32_t i = 0; i < n; ++i) all.push_back(static_cast<uint16_t>(i));
        const Bytes bytes =
            mainChunk({editor({material("Stone"), meshObject("Grid", vertices, faces, uvs, {faceMaterial("Stone", all)})}),
                       keyframer()})
                .bytes();
        const std::string count = std::to_string(n);
        for (const Profile& p : {kProfiles[0], kProfiles[2]}) {
            const Converted run = convertScene(dir, bytes, {p.option});
            // The console text grows with the mesh, so a failure message shows only its first
            // 2,000 characters.
            ASSERT_EQ(run.status, 0) << run.console.substr(0, 2000);
            EXPECT_NE(run.console.find("Creating " + count + " VTXS:\n"), std::string::npos);
            EXPECT_NE(run.console.find("Creating " + count + " DLS:\n"), std::string::npos);
            EXPECT_NE(run.console.find("Creating " + count + " MapCoords:\n"), std::string::npos);
            const generated::File file = generated::parse(run.output);
            ASSERT_TRUE(file.errors.empty()) << file.errors.front();
            expectDrawsEachFaceOnce(file, "Vtx_Grid_dl", faces, p.bufferSize, false);
            // The mapping coordinate of each entry is its vertex's.
            for (const generated::VertexLine& e : file.vertexArrays.at("Vtx_Grid")) {
                // A coordinate of 1.0 is written as 2,048, so a step of 1/64 is 32 and 0.25 is
                // 512. x holds the index modulo 256, and since 64 divides 256, x % 64 equals the
                // index modulo 64 used to build the mapping.
                ASSERT_EQ(e.u(), (e.x() % 64) * 32) << e.x();
                ASSERT_EQ(e.v(), 512);
            }
            const generated::SceneReplay scene = generated::replaySceneList(file, "Wtx_out_dl");
            ASSERT_EQ(scene.draws.size(), 1u);
        }
        const Converted refused = convertScene(dir, bytes, {});
        EXPECT_EQ(refused.status, 1);
        // The refusal prints the count as a signed 16-bit number: 32768 appears as -32768 and
        // 65535 as -1, while 1025 is unchanged.
        const std::string shown = n > 32767 ? std::to_string(static_cast<int16_t>(n)) : count;
        EXPECT_NE(refused.console.find("Object \"Grid\" has too many VTXS\nVertices:" + shown +
                                       " (MAX:1024)\n\nHint: -g converts objects of up to 65535 vertices and faces\n"),
                  std::string::npos)
            << refused.console;
    }
}

// Two limits with different outcomes: an index beyond the tables ends the conversion with status
// 1, while one inside them but past the object's own vertices costs only that face.
TEST(BatchedLists, FaceIndexPastTheLargerTablesIsRefused) {
    testutil::TempDir dir;
    // Tables of 65,535 vertices have indices 0 to 65534, so 65535 is the first index refused.
    const Bytes bytes =
        mainChunk({editor({meshObject("Far", numberedVertices(3), {{0, 1, 2}, {0, 1, 65535}})}), keyframer()}).bytes();
    const Converted run = convertScene(dir, bytes, {"-g:f3dex"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.console.find("\nObject \"Far\" uses vertex 65535 (MAX:65535)\n"), std::string::npos) << run.console;
    // A face whose corner is inside the tables but past the vertex list is not drawn.
    const Bytes past =
        mainChunk({editor({meshObject("Past", numberedVertices(3), {{0, 1, 2}, {0, 1, 40000}})}), keyframer()}).bytes();
    const Converted drawn = convertScene(dir, past, {"-g:f3dex"});
    EXPECT_EQ(drawn.status, 0) << drawn.console;
    const generated::File file = generated::parse(drawn.output);
    // Only the first face is expected; the one with corner 40000 has to be absent from the list.
    expectDrawsEachFaceOnce(file, "Vtx_Past_dl", {{0, 1, 2}}, 32, false);
}

// Names are accepted in either case but only whole and after a colon: "f3dex3" is refused although
// it begins with a known name. A bad option ends with status 2 and is echoed as it was typed.
TEST(BatchedLists, OptionNamesAndEcho) {
    testutil::TempDir dir;
    const Bytes bytes = mainChunk({editor({meshObject("Box", numberedVertices(3), {{0, 1, 2}})}), keyframer()}).bytes();
    ASSERT_TRUE(writeFile(dir.file("in.3ds"), bytes));
    struct OptionCase {
        std::string option;
        int status;
        std::string shown;
    };
    const std::vector<OptionCase> cases = {
        {"-g:f3d", 0, "\nDisplay lists for F3D\n"},
        {"-G:F3DEX", 0, "\nDisplay lists for F3DEX\n"},
        {"-g:f3Dex2", 0, "\nDisplay lists for F3DEX2\n"},
        {"-g:f3dex3", 2, "\nInvalid Parameter(-g:f3dex3)\n"},
        {"-g:", 2, "\nInvalid Parameter(-g:)\n"},
        {"-g", 2, "\nInvalid Parameter(-g)\n"},
        {"-gf3d", 2, "\nInvalid Parameter(-gf3d)\n"},
    };
    for (const OptionCase& c : cases) {
        const testutil::RunResult run =
            testutil::runInProcess({"-t", c.option, dir.file("in.3ds"), dir.file("out.c")});
        EXPECT_EQ(run.status, c.status) << c.option;
        EXPECT_NE(run.console.find(c.shown), std::string::npos) << run.console;
        if (c.status == 0) {
            // After the other echo lines.
            EXPECT_LT(run.console.find("Convert PNG/TGA/JPG Textures"), run.console.find("Display lists"));
        }
    }
}

}  // namespace
