// The scene display list and the waypoint section, written from registered
// objects, their materials and stored waypoint positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "convert/scene_output.h"
#include "convert/waypoints.h"
#include "emit/waypoint_text.h"
#include "handler_harness.h"
#include "scene_builder.h"

namespace {

using harness::Harness;

// The text expected for a 32 x 32 texture; each mask is 5 because 2 to the 5th is 32. The name
// passed in must already carry any prefix, as it must in the two helpers below.
std::string load(const std::string& material) {
    return "gsDPLoadTextureBlock(Text_" + material +
           ", G_IM_FMT_RGBA, G_IM_SIZ_16b,\n"
           "\t\t32,32, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
           "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n";
}
std::string call(const std::string& object) { return "gsSPDisplayList(Vtx_" + object + "_dl),\n"; }
std::string sceneList(const std::string& name, const std::string& body) {
    return "Gfx Wtx_" + name + "_dl[] = {\n" + body + "gsSPEndDisplayList(),\n};\n\n";
}

// The material is the index in the order of the addMaterial calls, and 255 means that the object
// has none.
struct Registered {
    const char* name;
    uint8_t material;
};

// In the worked example Box loads Wood. "#Door1" is a waypoint, so it is neither drawn nor allowed
// to load Stone; Ball has no material and leaves Wood in place, so Cone needs no load, and only
// Cube brings in Stone.
TEST(SceneList, LoadsATextureOnlyWhenTheMaterialChanges) {
    const struct {
        const char* what;
        std::vector<Registered> objects;
        std::string body;
    } cases[] = {
        {"no object", {}, ""},
        {"0, 0", {{"Box", 0}, {"Ball", 0}}, load("Wood") + call("Box") + call("Ball")},
        {"0, 1, 0", {{"A", 0}, {"B", 1}, {"C", 0}},
         load("Wood") + call("A") + load("Stone") + call("B") + load("Wood") + call("C")},
        {"none first, then 0, then none",
         {{"A", 255}, {"B", 0}, {"C", 255}},
         call("A") + load("Wood") + call("B") + call("C")},
        {"worked example",
         {{"Box", 0}, {"#Door1", 1}, {"Ball", 255}, {"Cone", 0}, {"Cube", 1}},
         load("Wood") + call("Box") + call("Ball") + call("Cone") + load("Stone") + call("Cube")},
        {"same name twice", {{"Box", 1}, {"Box", 1}}, load("Stone") + call("Box") + call("Box")},
    };
    for (const auto& c : cases) {
        Harness h;
        h.nameOutput("level.c", "");
        // The order matters: Wood becomes index 0 and Stone index 1, as the table assumes.
        h.addMaterial("Wood");
        h.addMaterial("Stone");
        for (const Registered& r : c.objects) h.registerObject(r.name, r.material);
        vorla::writeSceneList(h.st());
        std::string out = h.output();
        // The worked example has a waypoint, so its output goes on with the waypoint section,
        // which is cut off here. In the other cases nothing is found and the whole text stays.
        out = out.substr(0, out.find("extern void"));
        EXPECT_EQ(out, sceneList("level", c.body)) << c.what;
    }
}

// The waypoint carries material 1 between two objects of material 0. If it counted as a change, B
// would need a second load of Wood.
TEST(SceneList, WaypointBetweenObjectsOfOneMaterialChangesNothing) {
    Harness h;
    h.nameOutput("map.c", "");
    h.addMaterial("Wood");
    h.addMaterial("Stone");
    h.registerObject("A", 0);
    // storeWaypoint gives back the position's place in the table, and the object is registered
    // with it so that the two stay paired.
    h.registerObject("#spot", 1, h.storeWaypoint(1, 2, 3));
    h.registerObject("B", 0);
    vorla::writeSceneList(h.st());
    EXPECT_EQ(h.output(), sceneList("map", load("Wood") + call("A") + call("B")) +
                              "extern void Way_SPOT(int x,int y,int z);\n\nvoid Way_map(void)\n{\nWay_SPOT(1,3,2);\n}\n");
}

// The prefix must reach the list's own name, the texture and the object's list alike, or the names
// would not match their definitions.
TEST(SceneList, PrefixOnListCallsAndLoads) {
    Harness h;
    h.nameOutput("mesh.c", "p1_");
    h.addMaterial("Wood");
    h.registerObject("Box", 0);
    vorla::writeSceneList(h.st());
    EXPECT_EQ(h.output(), sceneList("p1_mesh", load("p1_Wood") + call("p1_Box")));
}

// With no waypoint neither declarations nor an empty function may appear. No output name is set
// either, so the list's name is empty between its underscores.
TEST(SceneList, NoWaypointsNoSection) {
    Harness h;
    h.registerObject("Box");
    vorla::writeSceneList(h.st());
    vorla::writeSceneList(h.st());  // the list is written once
    EXPECT_EQ(h.output(), sceneList("", call("Box")));
}

TEST(SceneList, EveryRegisteredObjectIsCalledUnderItsName) {
    Harness h;
    std::vector<std::string> names;
    // Two hundred names make over 5000 characters in all, so a small fixed buffer for names or a
    // low limit on objects would show as a missing or cut call.
    for (int i = 0; i < 200; ++i) names.push_back("object_with_a_long_name_" + std::to_string(i));
    std::string body;
    for (const std::string& n : names) {
        h.registerObject(n);
        body += call(n);
    }
    ASSERT_EQ(h.st().registry.objects.size(), names.size());
    vorla::writeSceneList(h.st());
    EXPECT_EQ(h.output(), sceneList("", body));
}

// Positions are written as x, z, y with the fraction dropped: (10.7, -3.2, 5.9) becomes 10,5,-3.
// The prefix goes on the list's names but not on the function, which is Way_MESH.
TEST(Waypoints, WorkedExample) {
    Harness h;
    h.nameOutput("MESH.c", "pre_");
    h.registerObject("Box");
    h.registerObject("#door1", 255, h.storeWaypoint(10.7f, -3.2f, 5.9f));
    h.registerObject("#lamp", 255, h.storeWaypoint(0.5f, 2.0f, 100.0f));
    h.registerObject("#door2", 255, h.storeWaypoint(-1.5f, 0.0f, 0.0f));
    vorla::writeSceneList(h.st());
    EXPECT_EQ(h.output(), sceneList("pre_MESH", call("pre_Box")) +
                              "extern void Way_DOOR(int x,int y,int z);\n"
                              "extern void Way_LAMP(int x,int y,int z);\n"
                              "\n"
                              "void Way_MESH(void)\n"
                              "{\n"
                              "Way_DOOR(10,5,-3);\n"
                              "Way_LAMP(0,100,2);\n"
                              "Way_DOOR(-1,0,0);\n"
                              "}\n");
    // Three waypoints but two names, since "#door1" and "#door2" are both of type DOOR.
    EXPECT_EQ(h.st().registry.waypointNameCount, 2);
}

// The type is the name without its "#", cut at the first digit and put in capitals. "#door2b"
// therefore gives DOOR and not DOORB, while an underscore before the digit stays. Bytes outside
// ASCII pass unchanged, and 40 letters are cut to 32.
TEST(Waypoints, TypeNames) {
    const struct {
        std::string name, type;
    } cases[] = {
        {"#door2b", "DOOR"},
        {"#Lamp_Post_3", "LAMP_POST_"},
        {"#2", ""},
        {"#", ""},
        {"#DOORWAY", "DOORWAY"},
        {"#a\xe9z!", "A\xe9Z!"},
        {"#" + std::string(40, 'k'), std::string(32, 'K')},
    };
    for (const auto& c : cases) {
        // The extra element holds the terminating null of a name of full length.
        char type[vorla::kWaypointTypeMax + 1];
        vorla::waypointTypeName(c.name.c_str(), type);
        EXPECT_EQ(std::string(type), c.type) << c.name;
    }
}

// Eight waypoints give eight calls but five declarations. DOORWAY is not taken for DOOR although
// it begins with it, and "#2" and "#" share one declaration of the empty type.
TEST(Waypoints, OneDeclarationPerTypeInOrderOfFirstAppearance) {
    Harness h;
    h.nameOutput("w.c", "");
    const std::string long32 = "#" + std::string(32, 'q');
    for (const std::string& n : {std::string("#Door1"), std::string("#DOORWAY"), std::string("#DOOR2"), long32,
                                 std::string("#2"), std::string("#doorway7"), long32, std::string("#")}) {
        h.registerObject(n, 255, h.storeWaypoint(1, 2, 3));
    }
    vorla::writeSceneList(h.st());
    const std::string q = std::string(32, 'Q');
    EXPECT_EQ(h.output(), sceneList("w", "") +
                              "extern void Way_DOOR(int x,int y,int z);\n"
                              "extern void Way_DOORWAY(int x,int y,int z);\n"
                              "extern void Way_" + q + "(int x,int y,int z);\n"
                              "extern void Way_(int x,int y,int z);\n"
                              // A type name of 32 characters never compares equal: declared anew.
                              "extern void Way_" + q + "(int x,int y,int z);\n"
                              "\nvoid Way_w(void)\n{\n"
                              "Way_DOOR(1,3,2);\nWay_DOORWAY(1,3,2);\nWay_DOOR(1,3,2);\nWay_" + q + "(1,3,2);\n"
                              "Way_(1,3,2);\nWay_DOORWAY(1,3,2);\nWay_" + q + "(1,3,2);\nWay_(1,3,2);\n}\n");
}

// Converting a float outside the range of int is undefined in C++, so such values have to be
// brought to the nearest limit first, and NaN to 0. The case of 40000 shows that values are not
// held to 16 bits.
TEST(Waypoints, PositionsTruncateTowardZeroAndSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {40000.0f, "40000"}, {32767.9f, "32767"},       {-0.9f, "0"},           {-1.5f, "-1"},
        {3e9f, "2147483647"}, {-3e9f, "-2147483648"},   {inf, "2147483647"},    {-inf, "-2147483648"},
        {std::nanf(""), "0"},
    };
    for (const auto& c : cases) {
        Harness h;
        // The value goes into x and z and a plain 7 into y, so one call tests two coordinates and
        // the 7 must come out last.
        h.registerObject("#p", 255, h.storeWaypoint(c.value, 7.0f, c.value));
        vorla::writeSceneList(h.st());
        const std::string out = h.output();
        const std::string expected = std::string("Way_P(") + c.text + "," + c.text + ",7);\n";
        EXPECT_NE(out.find(expected), std::string::npos) << c.text << "\n" << out;
    }
}

TEST(Waypoints, EachWaypointUsesItsOwnPosition) {
    Harness h;
    h.nameOutput("s.c", "");
    // A waypoint object with a vertex list but no face list took a place in
    // the table without being registered.
    h.storeWaypoint(99, 99, 99);
    // This position takes the second place in the table. Pairing by counting waypoint objects
    // would give "#a" the 99s stored before it.
    h.registerObject("#a", 255, h.storeWaypoint(1, 2, 3));
    // With no stored position the call gets zeros, and it must not use up the position that
    // belongs to "#b".
    h.registerObject("#nolist");  // registered without a vertex list
    h.registerObject("Mesh");
    h.registerObject("#b", 255, h.storeWaypoint(4, 5, 6));
    vorla::writeSceneList(h.st());
    const std::string out = h.output();
    EXPECT_NE(out.find("{\nWay_A(1,3,2);\nWay_NOLIST(0,0,0);\nWay_B(4,6,5);\n}\n"), std::string::npos) << out;
}

// The same pairing, reached by reading chunks: a face list registers the object and a vertex list
// stores its position. "#d" has two vertices and its first, (7, 8, 9), is the one used.
TEST(Waypoints, PairedWithTheirOwnVertexListsThroughTheWalk) {
    using namespace scene;
    Harness h;
    h.nameOutput("walk.c", "");
    h.walk({mainChunk({editor({
        object("#a", {triMesh({vertexList({{10, 0, 0}})})}),  // a position, never registered
        meshObject("#b", {{1, 2, 3}}, {{0, 0, 0}}),
        object("#c", {triMesh({faceList({{0, 0, 0}})})}),  // registered, no position
        meshObject("#d", {{7, 8, 9}, {9, 10, 11}}, {{0, 1, 1}}),
    })})});
    const std::string out = h.output();
    // The opening brace directly before Way_B shows that "#a" has no call.
    EXPECT_NE(out.find("{\nWay_B(1,3,2);\nWay_C(0,0,0);\nWay_D(8,10,9);\n}\n"), std::string::npos) << out;
}

// The result is true when the name was new and stored, false when it was there already. Whole
// names are compared, so DOO is new beside DOOR, and the empty name is stored once like any other.
TEST(Waypoints, AddWaypointNameStoresEachNameOnce) {
    Harness h;
    EXPECT_TRUE(vorla::addWaypointName(h.st(), "DOOR"));
    EXPECT_TRUE(vorla::addWaypointName(h.st(), "DOORWAY"));
    EXPECT_TRUE(vorla::addWaypointName(h.st(), "DOO"));
    EXPECT_FALSE(vorla::addWaypointName(h.st(), "DOOR"));
    EXPECT_FALSE(vorla::addWaypointName(h.st(), "DOORWAY"));
    EXPECT_TRUE(vorla::addWaypointName(h.st(), ""));
    EXPECT_FALSE(vorla::addWaypointName(h.st(), ""));
    EXPECT_EQ(h.st().registry.waypointNameCount, 4);
    // The names lie end to end in the scratch table, each with its null: 5 + 8 + 4 = 17 bytes. The
    // length must be given, since a string built from the literal alone would stop at the first
    // null.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h.st().tables.scratch), 17), std::string("DOOR\0DOORWAY\0DOO\0", 17));
}

// In the failing case the chunk claims a length of 3, less than the 6 bytes of its own header, so
// the walk ends in an error and writes nothing although Box is registered.
TEST(SceneListAtEndOfWalk, WrittenAtTheKeyframerOrACleanEndButNotAfterAnError) {
    const struct {
        const char* what;
        std::vector<scene::Chunk> chunks;
        bool written;
    } cases[] = {
        {"keyframer", {scene::mainChunk({scene::editor({}), scene::keyframer()})}, true},
        {"clean end", {scene::mainChunk({scene::editor({})})}, true},
        {"error before", {scene::mainChunk({scene::Chunk(0x0002).withLength(3)})}, false},
    };
    for (const auto& c : cases) {
        Harness h;
        h.nameOutput("x.c", "");
        h.registerObject("Box");
        h.walk(c.chunks);
        EXPECT_EQ(h.output(), c.written ? sceneList("x", call("Box")) : "") << c.what;
    }
}

// The section's text is the given values, nothing decided: the declarations
// in their order (a repeat stays), the function's name, the calls with their
// arguments in the order asked for.
TEST(WaypointText, WritesTheGivenSection) {
    const struct {
        const char* what;
        // The last member picks the order of the arguments: true writes (1, 2, 3) as 1,2,3 and
        // false writes it as 1,3,2. With no declarations the blank line before the function is
        // dropped as well.
        vorla::WaypointSection section;
        std::string text;
    } cases[] = {
        {"scene axes x, z, y",
         {{"DOOR", "LAMP", "DOOR"}, "level_2", {{1, 2, 3, "DOOR"}, {-4, 0, 7, "LAMP"}}, false},
         "extern void Way_DOOR(int x,int y,int z);\nextern void Way_LAMP(int x,int y,int z);\n"
         "extern void Way_DOOR(int x,int y,int z);\n\nvoid Way_level_2(void)\n{\n"
         "Way_DOOR(1,3,2);\nWay_LAMP(-4,7,0);\n}\n"},
        {"x, y, z", {{"DOOR"}, "p_level", {{1, 2, 3, "DOOR"}}, true},
         "extern void Way_DOOR(int x,int y,int z);\n\nvoid Way_p_level(void)\n{\nWay_DOOR(1,2,3);\n}\n"},
        {"no waypoints", {{}, "level", {}, true}, "void Way_level(void)\n{\n}\n"},
    };
    for (const auto& c : cases) {
        Harness h;
        // The section goes straight to the writer, with nothing registered, so its text can depend
        // only on the values given.
        vorla::emitWaypointSection(*h.st().streams.file, c.section);
        EXPECT_EQ(h.output(), c.text) << c.what;
    }
}

}  // namespace
