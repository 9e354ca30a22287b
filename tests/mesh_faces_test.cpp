// Face lists: the normals they store, registration of the object, waypoint
// objects, the corner index limit, the registry capacities and truncated
// payloads.
#include <gtest/gtest.h>

#include "geometry/geometry.h"
#include "geometry/object_registry.h"
#include "handler_harness.h"

using namespace scene;

namespace {

using N3 = std::array<int, 3>;

// The three components are widened into an array of int, so one EXPECT_EQ compares a whole normal
// and a failure prints it as numbers.
N3 normalAt(const vorla::ConversionState& st, int i) {
    return {st.tables.normals[i].x, st.tables.normals[i].y, st.tables.normals[i].z};
}

// A mesh object with its vertex list read, as the walk leaves it.
void loadMesh(harness::Harness& h, const char* name, const std::vector<V3>& vs) {
    // The object block has to come first: it sets the name and clears bits 0 and 1 of the object
    // flags, and the vertex list then sets bit 0 again. The last call empties the console text, so
    // a test that follows sees just the lines of its own face list.
    h.call(vorla::readObjectBlock, object(name, {}));
    h.call(vorla::readVertexList, vertexList(vs));
    h.console();
}

// A vertex keeps one normal, that of the last face naming it; nothing is averaged. A unit
// component of 1 is stored as 127 and one of -1 as -128. The face (2,2,0) has no area and stores
// 127 three times, so vertices 0 and 2 end with that, while 1 and 3 keep the -y of the second
// face. The handler consumes 2 bytes of count and 8 per face: three corners and the flags, 16 bits
// each.
TEST(FaceList, LastFaceAndLaterCornerWinAndFacesAreStoredAsRead) {
    harness::Harness h;
    loadMesh(h, "Tent", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    vorla::ConversionState& st = h.st();
    // Vertex 5 is named by no face, so this marker shows that the table is not cleared before the
    // normals are written.
    st.tables.normals[5] = vorla::Normal{1, 2, 3};
    // (0,1,2) faces +z, (0,1,3) faces -y, and (2,2,0) names vertex 2 twice.
    EXPECT_EQ(h.call(vorla::readFaceList, faceList({{0, 1, 2, 7}, {0, 1, 3, 6}, {2, 2, 0, 0x1234}})), 2u + 24u);
    EXPECT_EQ(h.console(), "Creating 3 DLS:\nConstructing Normals:\n");
    EXPECT_EQ(normalAt(st, 0), (N3{127, 127, 127}));
    EXPECT_EQ(normalAt(st, 1), (N3{0, -128, 0}));
    EXPECT_EQ(normalAt(st, 2), (N3{127, 127, 127}));
    EXPECT_EQ(normalAt(st, 3), (N3{0, -128, 0}));
    EXPECT_EQ(normalAt(st, 5), (N3{1, 2, 3})) << "a vertex no face names keeps its entry";
    EXPECT_EQ(st.object.faceCount, 3);
    EXPECT_EQ(st.tables.faces[2].flags, 0x1234);
    EXPECT_EQ(st.tables.faces[1].c, 3);
}

// The display list refers to the array by name, so the array has to stand before it in the output.
TEST(FaceList, RegistersTheObjectAndWritesArrayThenList) {
    harness::Harness h;
    loadMesh(h, "BOX", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    vorla::ConversionState& st = h.st();
    h.call(vorla::readFaceList, faceList({{0, 1, 2}, {0, 2, 3}}));
    ASSERT_EQ(st.registry.objects.size(), 1u);
    EXPECT_STREQ(st.registry.objects[0].name, "BOX");
    EXPECT_EQ(st.registry.objects[0].waypoint, -1);
    EXPECT_EQ(st.registry.objects[0].material, vorla::kNoMaterial);
    EXPECT_FALSE(st.registry.objects[0].leftOut);
    // Each name is counted with its NUL: "BOX" takes 3 + 1 bytes.
    EXPECT_EQ(st.registry.objectNameBytes, 4);
    const std::string out = h.output();
    // Position 0 means that nothing precedes the array; the next check ties its closing lines
    // directly to the opening of the list.
    EXPECT_EQ(out.find("Vtx_tn Vtx_BOX[] VORLA_ALIGN8 = {\n"), 0u) << out;
    EXPECT_NE(out.find("};\n\nGfx Vtx_BOX_dl[] = {\n"), std::string::npos) << out;
}

// A list without its array would call an array that is never written: the
// object is registered and left out of the file and the scene list.
TEST(FaceList, WithoutVertexListTheObjectIsLeftOut) {
    harness::Harness h;
    // With the object block alone, bit 0 of the flags stays clear, so the face list finds no
    // vertices belonging to this object.
    h.call(vorla::readObjectBlock, object("Loose", {}));
    h.console();
    h.call(vorla::readFaceList, faceList({{0, 1, 2}}));
    EXPECT_EQ(h.console(),
              "Creating 1 DLS:\nConstructing Normals:\n\nWarning \"Loose\" has faces but no vertices; it is left out\n");
    EXPECT_EQ(h.output(), "");
    ASSERT_EQ(h.st().registry.objects.size(), 1u);
    EXPECT_TRUE(h.st().registry.objects[0].leftOut);
}

// Faces with a corner past the vertex list are left out of the list and of
// the normals: the others are drawn as before, each vertex with the normal
// of the last drawn face listed there.
TEST(FaceList, FacesPastTheVertexListAreLeftOut) {
    harness::Harness h;
    loadMesh(h, "Shard", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    vorla::ConversionState& st = h.st();
    // The marker must give way to the +z of the first face. The face (2,1,9) also names vertex 2
    // and comes later, so using its normal would overwrite that result.
    st.tables.normals[2] = vorla::Normal{1, 2, 3};
    // (0,1,2) faces +z; (2,1,9) and (9,9,9) name vertex 9 of 4; (0,3,1) faces +y.
    h.call(vorla::readFaceList, faceList({{0, 1, 2}, {2, 1, 9}, {0, 3, 1}, {9, 9, 9}}));
    EXPECT_EQ(h.console(), "Creating 4 DLS:\nConstructing Normals:\n"
                           "\nWarning \"Shard\" has 2 faces with corners past its 4 vertices; they are left out\n");
    EXPECT_EQ(normalAt(st, 0), (N3{0, 127, 0}));
    EXPECT_EQ(normalAt(st, 1), (N3{0, 127, 0}));
    EXPECT_EQ(normalAt(st, 2), (N3{0, 0, 127})) << "not the left-out face's";
    EXPECT_EQ(st.object.faceCount, 4) << "the faces as read";
    const std::string out = h.output();
    // The array comes first in the output and is cut off here, since only the list depends on
    // which faces are left out.
    const std::string list = out.substr(out.find("Gfx Vtx_Shard_dl[]"));
    // Vertices 0 and 1 are still in their slots when (0,3,1) is drawn, so that face loads vertex 3
    // alone. Neither left-out face adds a load or a triangle.
    EXPECT_EQ(list,
              "Gfx Vtx_Shard_dl[] = {\n"
              "gsSPVertex(&Vtx_Shard[0],1,0),\n"
              "gsSPVertex(&Vtx_Shard[1],1,1),\n"
              "gsSPVertex(&Vtx_Shard[2],1,2),\n"
              "gsSP1Triangle(0,1,2,0),\n"
              "gsSPVertex(&Vtx_Shard[3],1,3),\n"
              "gsSP1Triangle(0,3,1,0),\n"
              "gsSPEndDisplayList(),\n"
              "};\n\n");
    ASSERT_EQ(st.registry.objects.size(), 1u);
    EXPECT_FALSE(st.registry.objects[0].leftOut);
}

TEST(FaceList, ZeroFacesStillRegisterAndWriteAnEmptyList) {
    harness::Harness h;
    loadMesh(h, "Flat", {{1, 2, 3}});
    h.call(vorla::readFaceList, faceList({}));
    EXPECT_EQ(h.console(), "Creating 0 DLS:\nConstructing Normals:\n");
    // With no faces the normal stays at the table's starting zeros, and with no mapping list both
    // coordinates are written as 0. The empty list still has its end command, so it can be called.
    EXPECT_EQ(h.output(),
              "Vtx_tn Vtx_Flat[] VORLA_ALIGN8 = {\n{1,2,3,0,0,0,0,0,0,255},\n};\n\n"
              "Gfx Vtx_Flat_dl[] = {\ngsSPEndDisplayList(),\n};\n\n");
    EXPECT_EQ(h.st().registry.objects.size(), 1u);
}

TEST(FaceList, WaypointObjectIsRegisteredWithNormalsButWritesNothing) {
    harness::Harness h;
    loadMesh(h, "Mesh", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    h.call(vorla::readFaceList, faceList({{0, 1, 2}}));
    h.output();
    vorla::ConversionState& st = h.st();
    // The mesh has just filled these three entries. Zeroing them proves that the values checked at
    // the end come from the waypoint's own face list.
    st.tables.normals[0] = st.tables.normals[1] = st.tables.normals[2] = vorla::Normal{0, 0, 0};

    // The leading '#' makes the object a waypoint. Its vertex list goes to the waypoint table and
    // leaves the mesh vertices where they are, which is why corners 2, 1 and 0 still have
    // positions to work with.
    h.call(vorla::readObjectBlock, object("#Lamp", {}));
    h.call(vorla::readVertexList, vertexList({{5, 5, 5}}));
    h.console();
    h.call(vorla::readFaceList, faceList({{2, 1, 0}}));
    EXPECT_EQ(h.console(), "Creating WayPoint:\nConstructing Normals:\n");
    EXPECT_EQ(h.output(), "");
    ASSERT_EQ(st.registry.objects.size(), 2u);
    EXPECT_STREQ(st.registry.objects[0].name, "Mesh");
    EXPECT_STREQ(st.registry.objects[1].name, "#Lamp");
    EXPECT_TRUE(st.registry.objects[1].isWaypoint());
    // This is an index into the stored waypoints, not into the registry, where the object has
    // index 1.
    EXPECT_EQ(st.registry.objects[1].waypoint, 0);
    // "Mesh" takes 5 bytes and "#Lamp" takes 6, each with its NUL.
    EXPECT_EQ(st.registry.objectNameBytes, 11);
    // The normals come from the mesh vertices still in the table.
    EXPECT_EQ(normalAt(st, 0), (N3{0, 0, -128}));
}

// A corner past the object's own vertex list only costs that face and a warning, but one of 1024
// or more lies outside the tables and fails the walk. The object here has a single vertex, so
// corners such as 5 are past its list as well; the error still takes the place of the warning.
TEST(FaceList, CornerIndexOfTheTableSizeIsAnError) {
    struct Case {
        Tri face;
        const char* message;
    };
    // The first case has the smallest index refused. In the second, two corners are too large and
    // the message names just one, 2000, which comes first in the face.
    for (const Case& c : {Case{{0, 1, 1024}, "1024"}, Case{{5, 2000, 1500}, "2000"}}) {
        harness::Harness h;
        loadMesh(h, "Wide", {{0, 0, 0}});
        h.call(vorla::readFaceList, faceList({{0, 0, 0}, c.face, {0, 0, 0}}));
        EXPECT_EQ(h.console(), std::string("Creating 3 DLS:\nConstructing Normals:\n\nObject \"Wide\" uses vertex ") +
                                   c.message + " (MAX:1024)\n");
        EXPECT_EQ(h.st().walk.failed, true);
        EXPECT_EQ(h.output(), "");
    }
    // Index 1023 is the last one accepted. All 1,024 vertices lie at the origin, so the face has
    // no area and its normal is 127 three times.
    harness::Harness ok;
    loadMesh(ok, "Wide", std::vector<V3>(1024, V3{0, 0, 0}));
    ok.call(vorla::readFaceList, faceList({{1023, 0, 1}}));
    EXPECT_EQ(ok.st().walk.failed, false);
    EXPECT_EQ(normalAt(ok.st(), 1023), (N3{127, 127, 127}));
}

// The last argument makes the count field say 2 while one face is present. Although that face is
// complete, neither the array nor the list is written.
TEST(FaceList, TruncatedFacesAreAnErrorAndWriteNothing) {
    harness::Harness h;
    loadMesh(h, "Cut", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    h.call(vorla::readFaceList, faceList({{0, 1, 2}}, {}, 2));
    EXPECT_EQ(h.console(), "Creating 2 DLS:\nConstructing Normals:\n\nError: unexpected end of file\n");
    EXPECT_EQ(h.st().walk.failed, true);
    EXPECT_EQ(h.output(), "");
}

// One row of the name test. Both lists need the same length, because entry i of one is checked
// against entry i of the other, and the label becomes part of the test's name.
struct DuplicateCase {
    const char* label;
    std::vector<std::string> names;       // as in the file
    std::vector<std::string> registered;  // as registered
};

class RepeatedNames : public ::testing::TestWithParam<DuplicateCase> {};

// A single harness serves all names of a case, so each name meets the registry left by those
// before it. The names go through the object block first, which replaces characters: "Box-1" is
// stored as "Box_1", and only then found to be taken.
TEST_P(RepeatedNames, MeshNamesGetTheSmallestFreeSuffix) {
    const DuplicateCase& c = GetParam();
    harness::Harness h;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
        h.call(vorla::readObjectBlock, object(c.names[i], {}));
        // The warning quotes the stored name rather than the raw one, so it is picked up here,
        // before the face list registers the object.
        const std::string stored = h.st().object.name;
        h.console();
        h.call(vorla::readFaceList, faceList({}));
        std::string expected = c.names[i][0] == '#' ? "Creating WayPoint:\n" : "Creating 0 DLS:\n";
        // The name is settled before the normals are built, which places the warning between the
        // two trace lines.
        if (stored != c.registered[i]) {
            expected += "\nWarning \"" + stored + "\" is a duplicate name, written as \"" + c.registered[i] + "\"\n";
        }
        expected += "Constructing Normals:\n";
        EXPECT_EQ(h.console(), expected) << i;
        ASSERT_EQ(h.st().registry.objects.size(), i + 1);
        EXPECT_EQ(std::string(h.st().registry.objects[i].name), c.registered[i]) << i;
        const std::string out = h.output();
        // No vertex list was read and there are no faces, so a mesh writes its empty list and no
        // array. The list must carry the registered name from the first byte on.
        if (c.names[i][0] != '#') {
            EXPECT_EQ(out.find("Gfx Vtx_" + c.registered[i] + "_dl[] = {\n"), 0u) << out;
        }
    }
}

// A name as long as the object block stores, leaving no room for a suffix.
const std::string k64(64, 'L');

// A suffix is tried on the name as stored, starting at 2. In "renamedThenRepeated" the second Box
// has already taken "Box_2", so the real Box_2 becomes "Box_2_2". A name of 64 characters is cut
// to 62 before "_2" is added, so the result is again 64 long. Waypoints write no identifiers and
// may share a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatedNames,
    ::testing::Values(DuplicateCase{"thrice", {"Box", "Box", "Box"}, {"Box", "Box_2", "Box_3"}},
                      DuplicateCase{"suffixTaken", {"Box", "Box_2", "Box"}, {"Box", "Box_2", "Box_3"}},
                      DuplicateCase{"renamedThenRepeated", {"Box", "Box", "Box_2"}, {"Box", "Box_2", "Box_2_2"}},
                      DuplicateCase{"storedNamesCompared", {"Box 1", "Box-1"}, {"Box_1", "Box_1_2"}},
                      DuplicateCase{"caseMatters", {"Box", "box"}, {"Box", "box"}},
                      DuplicateCase{"waypointsKeepTheirNames", {"#Lamp", "#Lamp"}, {"#Lamp", "#Lamp"}},
                      DuplicateCase{"longNameCut", {k64, k64}, {k64, std::string(62, 'L') + "_2"}},
                      // Names apart whose identifiers meet: the list of one is
                      // the array of the other, or a type of the graphics header.
                      DuplicateCase{"listOfOneIsArrayOfOther", {"box", "box_dl"}, {"box", "box_dl_2"}},
                      DuplicateCase{"arrayOfOneIsListOfOther", {"box_dl", "box"}, {"box_dl", "box_2"}},
                      DuplicateCase{"headerTypes", {"tn", "t", "n", "tn_2"}, {"tn_2", "t_2", "n_2", "tn_2_2"}},
                      DuplicateCase{"nearHeaderTypes", {"T", "tnx", "x"}, {"T", "tnx", "x"}}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.label); });

// Short names keep the total at 1,170 name bytes for the first 256 objects, far below the 8,192
// allowed, so it is the object count that runs out. The Size of 25 is 6 for the object header, 5
// for "o256" and its NUL, 6 for the mesh header and 8 for the empty face list.
TEST(Registry, TwoHundredFiftySeventhObjectIsAnError) {
    harness::Harness h;
    std::vector<Chunk> objects;
    for (int i = 0; i < 257; ++i) objects.push_back(object("o" + std::to_string(i), {triMesh({faceList({})})}));
    h.walk(mainChunk({editor(objects), keyframer()}).bytes());
    const std::string console = h.console();
    const std::string tail = "Object:\"o256\"\nSize:25\nCreating 0 DLS:\n\nScene has too many objects (MAX:256)\n"
                             "\n\n***Encountered an ERROR***\n";
    // The sizes are unsigned; without this check a shorter console text would make the subtraction
    // below wrap around.
    ASSERT_GE(console.size(), tail.size());
    EXPECT_EQ(console.substr(console.size() - tail.size()), tail);
    EXPECT_EQ(h.st().registry.objects.size(), 256u);
}

// `count` objects of empty face lists, each with a name of 64 characters.
std::vector<Chunk> longNamedObjects(int count) {
    std::vector<Chunk> objects;
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(i);
        // Padding goes in front of the number, so the names stay distinct and none is renamed: 7
        // becomes 63 times 'N' and then "7".
        name.insert(0, 64 - name.size(), 'N');
        objects.push_back(object(name, {triMesh({faceList({})})}));
    }
    return objects;
}

// With its NUL each name takes 65 bytes: 126 of them make 8,190, and another would make 8,255. The
// object count is still well below 256, so this limit is met first.
TEST(Registry, NameBytesBeyondTheListAreAnError) {
    harness::Harness h;
    // 126 names of 64 characters take 8,190 bytes; the 127th does not fit.
    const std::vector<Chunk> objects = longNamedObjects(127);
    h.walk(mainChunk({editor(objects), keyframer()}).bytes());
    const std::string console = h.console();
    const std::string tail = "Creating 0 DLS:\n\nScene has too many object name bytes (MAX:8192)\n"
                             "\n\n***Encountered an ERROR***\n";
    ASSERT_GE(console.size(), tail.size());
    EXPECT_EQ(console.substr(console.size() - tail.size()), tail);
    EXPECT_EQ(h.st().registry.objects.size(), 126u);
    // The refused name adds nothing to the total, and its object is not in the registry either.
    EXPECT_EQ(h.st().registry.objectNameBytes, 8190);
}

// An object is linked to a waypoint even when its vertex list follows its faces, as in "#B", so
// the entry is filled in after registration. With two vertex lists, as in "#E", both points are
// stored and the later one is remembered.
TEST(Registry, EachObjectRemembersTheWaypointItsOwnBlockStored) {
    harness::Harness h;
    const Chunk oneFace = faceList({{0, 0, 0}});
    h.walk(mainChunk({editor({
                          object("#A", {triMesh({vertexList({{1, 1, 1}}), oneFace})}),
                          object("#B", {triMesh({oneFace, vertexList({{2, 2, 2}})})}),  // after the faces
                          object("C", {triMesh({vertexList({{3, 3, 3}}), oneFace})}),
                          object("#D", {triMesh({oneFace})}),                           // no vertex list
                          object("#E", {triMesh({vertexList({{4, 4, 4}}), oneFace, vertexList({{5, 5, 5}})})}),
                      }),
                      keyframer()})
               .bytes());
    const vorla::ConversionState& st = h.st();
    ASSERT_EQ(st.walk.failed, false);
    ASSERT_EQ(st.registry.objects.size(), 5u);
    // "#A" and "#B" store one point each and "#E" two; "C" is a mesh and "#D" has no vertices.
    EXPECT_EQ(st.registry.storedWaypoints, 4);
    const int16_t expected[5] = {0, 1, -1, -1, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(st.registry.objects[k].waypoint, expected[k]) << k;
    EXPECT_EQ(st.tables.waypoints[3].x, 5.0f);
}

}  // namespace

TEST(Registry, NamesFillTheirBytesToTheLastOne) {
    harness::Harness h;
    // 126 names of 64 characters and one of 1 take 8,192 bytes; one more
    // name of 1 character does not fit, and nothing of it is registered.
    std::vector<Chunk> objects = longNamedObjects(126);
    objects.push_back(object("a", {triMesh({faceList({})})}));
    objects.push_back(object("b", {triMesh({faceList({})})}));
    h.walk(mainChunk({editor(objects), keyframer()}).bytes());
    const std::string console = h.console();
    // The limit itself is allowed: "a" and its NUL bring 8,190 to exactly 8,192, and the normals
    // line shows that the object got past registration.
    EXPECT_NE(console.find("Object:\"a\"\nSize:22\nCreating 0 DLS:\nConstructing Normals:\n"), std::string::npos);
    EXPECT_NE(console.find("Object:\"b\"\nSize:22\nCreating 0 DLS:\n\nScene has too many object name bytes (MAX:8192)\n"),
              std::string::npos);
    ASSERT_EQ(h.st().registry.objects.size(), 127u);
    EXPECT_STREQ(h.st().registry.objects.back().name, "a");
    EXPECT_EQ(h.st().registry.objectNameBytes, 8192);
}

// A block with two face lists registers two objects; the second starts from
// the name the first is written with, and the block's later messages name
// it so.
TEST(Registry, ASecondFaceListOfABlockStartsFromTheNameWritten) {
    harness::Harness h;
    // The vertex list stands after both face lists, and its 40,000 is above 32,767 just to draw a
    // message that has to name the object.
    h.walk(mainChunk({editor({meshObject("Box", {{0, 0, 0}}, {{0, 0, 0}}),
                              object("Box", {triMesh({faceList({{0, 0, 0}}), faceList({{0, 0, 0}}),
                                                      vertexList({{40000, 0, 0}})})})}),
                      keyframer()})
               .bytes());
    const std::string console = h.console();
    EXPECT_NE(console.find("\nWarning \"Box\" is a duplicate name, written as \"Box_2\"\n"), std::string::npos) << console;
    EXPECT_NE(console.find("\nWarning \"Box_2\" is a duplicate name, written as \"Box_2_2\"\n"), std::string::npos)
        << console;
    EXPECT_NE(console.find("\nWarning \"Box_2_2\" has 1 vertices outside -32768..32767; they are clamped\n"),
              std::string::npos)
        << console;
    const std::vector<vorla::RegisteredObject>& objects = h.st().registry.objects;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_STREQ(objects[1].name, "Box_2");
    EXPECT_STREQ(objects[2].name, "Box_2_2");
    EXPECT_STREQ(h.st().object.name, "Box") << "the block keeps the name it was read with";
    // The name read from the block and the name in use differ from the first rename on; messages
    // take the second.
    EXPECT_EQ(std::string(vorla::currentObjectName(h.st())), "Box_2_2");
}

// Only a '#' in first place marks a waypoint, so "_#door" is drawn. The loop also checks that a
// new entry starts with no material and no waypoint.
TEST(RegisteredObject, DrawsNothingWhenAWaypointOrLeftOut) {
    const struct {
        const char* name;
        bool leftOut;
        bool drawsNothing;
    } cases[] = {{"Box", false, false}, {"Box", true, true}, {"#door", false, true}, {"_#door", false, false}};
    for (const auto& c : cases) {
        vorla::RegisteredObject object;
        std::strcpy(object.name, c.name);
        object.leftOut = c.leftOut;
        EXPECT_EQ(object.drawsNothing(), c.drawsNothing) << c.name << " " << c.leftOut;
        EXPECT_EQ(object.material, vorla::kNoMaterial);
        EXPECT_EQ(object.waypoint, -1);
    }
}
