// The scene's lights as values: light chunks decoded from their bytes, the
// scan that finds them in a scene, the directional lights of -l, the baked
// colours of -l:bake, and their text, each against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/input.h"
#include "common/writer.h"
#include "emit/emit.h"
#include "gfx/lighting.h"
#include "gfx/scene_list.h"
#include "reader/light_chunks.h"
#include "scene_builder.h"
#include "test_util.h"

namespace {

using scene::Bytes;
using scene::Chunk;
using scene::V3;
using vorla::DirectionalLights;
using vorla::LightColour;
using vorla::LightRead;
using vorla::Normal;
using vorla::SceneLight;
using vorla::SceneLighting;
using vorla::Vec3f;

// The body of a 0x4600 chunk (without its header).
Bytes lightBody(V3 position, std::vector<Chunk> subs) {
    // The six bytes dropped are the chunk's two-byte id and four-byte length. What is left starts
    // with the twelve bytes of the position, which is how decodeLight expects its input.
    const Bytes whole = scene::lightChunk(position, std::move(subs)).bytes();
    return Bytes(whole.begin() + 6, whole.end());
}

// std::to_string turns the channels into decimal digits rather than characters, so one string
// comparison covers the three of them and a failure prints the whole colour.
std::string colourText(const LightColour& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(LightChunk, DecodesPositionColourSpotRangeAndMultiplier) {
    const struct Case {
        const char* what;
        Bytes body;
        LightRead read;
        std::string colour;  // for on and off
    } cases[] = {
        {"float colour", lightBody({1, 2, 3}, {scene::floatColour(1.0f, 0.5f, 0.0f)}), LightRead::on, "255,128,0"},
        {"byte colour", lightBody({1, 2, 3}, {scene::byteColour(10, 20, 30)}), LightRead::on, "10,20,30"},
        {"no colour is white", lightBody({1, 2, 3}, {}), LightRead::on, "255,255,255"},
        {"first colour wins", lightBody({1, 2, 3}, {scene::byteColour(1, 2, 3), scene::byteColour(9, 9, 9)}),
         LightRead::on, "1,2,3"},
        {"multiplier scales and clamps",
         lightBody({1, 2, 3}, {scene::byteColour(100, 200, 0), scene::multiplier(2.0f)}), LightRead::on, "200,255,0"},
        {"half multiplier", lightBody({1, 2, 3}, {scene::multiplier(0.5f), scene::byteColour(100, 200, 51)}),
         LightRead::on, "50,100,26"},
        {"off", lightBody({1, 2, 3}, {scene::byteColour(1, 2, 3), scene::lightOff()}), LightRead::off, "1,2,3"},
        {"unknown sub-chunks passed over", lightBody({1, 2, 3}, {Chunk(0x4625), scene::byteColour(7, 8, 9)}),
         LightRead::on, "7,8,9"},
        {"body without a position", Bytes{0, 0, 0, 0, 0, 0, 0, 0}, LightRead::tooShort, ""},
        {"short multiplier", lightBody({1, 2, 3}, {Chunk(0x465B, Bytes{0, 0})}), LightRead::tooShort, ""},
        {"short spot", lightBody({1, 2, 3}, {Chunk(0x4610, Bytes(16, 0))}), LightRead::tooShort, ""},
        {"short colour", lightBody({1, 2, 3}, {Chunk(0x0010, Bytes(8, 0))}), LightRead::tooShort, ""},
        {"sub-chunk past the body", lightBody({1, 2, 3}, {scene::multiplier(1.0f).withLength(40)}), LightRead::tooShort, ""},
        {"position not finite", lightBody({NAN, 2, 3}, {}), LightRead::notFinite, ""},
        {"colour not finite", lightBody({1, 2, 3}, {scene::floatColour(INFINITY, 0, 0)}), LightRead::notFinite, ""},
        {"multiplier not finite", lightBody({1, 2, 3}, {scene::multiplier(NAN)}), LightRead::notFinite, ""},
        {"spot target not finite", lightBody({1, 2, 3}, {scene::spotlight({0, INFINITY, 0}, 10, 20)}),
         LightRead::notFinite, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh light for each row, so that values decoded for an earlier row cannot satisfy the
        // checks of a later one.
        SceneLight light;
        const LightRead read = vorla::decodeLight(c.body.data(), c.body.size(), light);
        EXPECT_EQ(read, c.read);
        // A light that is off is still decoded in full, so its colour and position are checked
        // like those of one that is on. After tooShort or notFinite nothing is asserted about the
        // light's contents.
        if (read == LightRead::on || read == LightRead::off) {
            EXPECT_EQ(colourText(light.colour), c.colour);
            // The position is compared with constants, not with a field of the table: a new row
            // that reads as on or off has to use the position {1, 2, 3}.
            EXPECT_EQ(light.position.x, 1.0f);
            EXPECT_EQ(light.position.y, 2.0f);
            EXPECT_EQ(light.position.z, 3.0f);
        }
    }
    // A spotlight with its range.
    const Bytes spot = lightBody({0, 0, 100}, {scene::byteColour(1, 1, 1), scene::spotlight({0, 0, 5}, 30, 45),
                                               scene::rangeStart(10), scene::rangeEnd(90)});
    SceneLight light;
    // Decoding has to succeed before the fields mean anything, so a failure here ends the test.
    ASSERT_EQ(vorla::decodeLight(spot.data(), spot.size(), light), LightRead::on);
    EXPECT_TRUE(light.spot);
    EXPECT_EQ(light.target.z, 5.0f);
    // The angles come out as they stand in the chunk. They are whole cone angles in degrees; it is
    // the baking that compares half of them with the angle off the axis.
    EXPECT_EQ(light.hotspot, 30.0f);
    EXPECT_EQ(light.falloff, 45.0f);
    EXPECT_TRUE(light.ranged);
    EXPECT_EQ(light.rangeStart, 10.0f);
    EXPECT_EQ(light.rangeEnd, 90.0f);
}

TEST(LightChunk, AmbientColour) {
    // An ambient body is nothing but its sub-chunks, with no position in front, so lightBody
    // cannot build it.
    auto body = [](std::vector<Chunk> subs) {
        Bytes b;
        for (const Chunk& c : subs) c.appendTo(b);
        return b;
    };
    const struct Case {
        const char* what;
        Bytes body;
        LightRead read;
        std::string colour;
    } cases[] = {
        {"floats", body({scene::floatColour(0.2f, 0.4f, 1.0f)}), LightRead::on, "51,102,255"},
        {"bytes", body({scene::byteColour(5, 6, 7)}), LightRead::on, "5,6,7"},
        {"none is black", body({}), LightRead::on, "0,0,0"},
        {"not finite", body({scene::floatColour(0, NAN, 0)}), LightRead::notFinite, "0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LightColour colour;
        // The colour is checked after a failed read too: a NaN in green alone must leave 0,0,0.
        // With no colour chunk the ambient is black, while a light without one is white. The
        // floats scale by 255: 0.2 gives 51 and 0.4 gives 102.
        EXPECT_EQ(vorla::decodeAmbient(c.body.data(), c.body.size(), colour), c.read);
        EXPECT_EQ(colourText(colour), c.colour);
    }
}

// Runs the light scan over a scene held in memory. Being shared, it also checks for every scene
// scanned in these tests, cut ones included, that the read position is back at the start.
vorla::LightScan scan(const Bytes& bytes) {
    vorla::InputFile in;
    in.openMemory(bytes.data(), bytes.size());
    vorla::LightScan out;
    vorla::scanSceneLights(in, out);
    // The scan must leave the file where it found it, so that a reader coming after it still
    // starts at byte 0.
    EXPECT_EQ(in.tell(), 0u);
    return out;
}

TEST(LightScan, FindsTheAmbientAndTheLightsThatAreOnInFileOrder) {
    // A small triangle mesh stands between the ambient light and the first lamp, to show that the
    // scan passes over objects that are not lights.
    const std::vector<V3> tri{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const Bytes bytes =
        scene::mainChunk(
            {scene::editor({scene::ambientLight(scene::byteColour(20, 30, 40)),
                            scene::meshObject("Mesh", tri, {{0, 1, 2}}),
                            scene::lightObject("Sun", {0, 0, 100}, {scene::byteColour(200, 200, 200)}),
                            scene::lightObject("Dark", {0, 0, 100}, {scene::lightOff()}),
                            scene::lightObject("Bad", {0, 0, 100}, {Chunk(0x465B, Bytes{1})}),
                            scene::lightObject("Nan-light", {NAN, 0, 100}, {}),
                            scene::lightObject("Spot", {5, 5, 5}, {scene::spotlight({0, 0, 0}, 10, 20)})}),
             scene::keyframer(),
             // After the keyframer chunk nothing is read, as by the walk.
             scene::editor({scene::lightObject("Late", {0, 0, 1}, {})})})
            .bytes();
    const vorla::LightScan found = scan(bytes);
    EXPECT_TRUE(found.lighting.ambientGiven);
    EXPECT_EQ(colourText(found.lighting.ambient), "20,30,40");
    // The count must hold before the entries are indexed below.
    ASSERT_EQ(found.lighting.lights.size(), 2u);
    // The names run parallel to the lights: index 0 is Sun in both lists and index 1 is Spot.
    EXPECT_EQ(found.lightNames, (std::vector<std::string>{"Sun", "Spot"}));
    EXPECT_FALSE(found.lighting.lights[0].spot);
    EXPECT_TRUE(found.lighting.lights[1].spot);
    // A light that is switched off is no error: Dark appears neither among the lights nor here.
    // Late, behind the keyframer chunk, is missing from both lists as well.
    ASSERT_EQ(found.leftOut.size(), 2u);
    EXPECT_EQ(found.leftOut[0].name, "Bad");
    EXPECT_EQ(found.leftOut[0].cause, LightRead::tooShort);
    EXPECT_EQ(found.leftOut[1].name, "Nan_light");  // as an identifier, like every object name
    EXPECT_EQ(found.leftOut[1].cause, LightRead::notFinite);
}

TEST(LightScan, ALightCutByTheFileOrItsBlockIsTooShort) {
    const Bytes whole =
        scene::mainChunk({scene::editor({scene::lightObject("Cut", {0, 0, 100}, {scene::byteColour(1, 2, 3)})})})
            .bytes();
    // Every cut of the file: the light is either whole (the cut falls
    // after it) or reported, never read past the bytes there are.
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        // The prefix is copied into a vector of exactly that many bytes, so a read beyond the cut
        // would leave the buffer instead of quietly finding the rest of the scene. Size 0 scans an
        // empty file.
        const vorla::LightScan found = scan(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
        if (size == whole.size()) {
            EXPECT_EQ(found.lighting.lights.size(), 1u);
            EXPECT_TRUE(found.leftOut.empty());
        } else {
            // The light is the last thing in the scene, so losing even one byte cuts into it. What
            // leftOut holds is not asserted here, since the shortest cuts end before there is any
            // light to name.
            EXPECT_TRUE(found.lighting.lights.empty());
        }
    }
    // The light chunk reaching past its object block.
    Chunk light = scene::lightChunk({0, 0, 100}, {scene::byteColour(1, 2, 3)});
    // Only the claimed length is made too large: 200 bytes for a chunk that holds a position and
    // one colour.
    light.withLength(200);
    const Bytes overlong = scene::mainChunk({scene::editor({scene::object("Long", {light})})}).bytes();
    const vorla::LightScan found = scan(overlong);
    EXPECT_TRUE(found.lighting.lights.empty());
    ASSERT_EQ(found.leftOut.size(), 1u);
    EXPECT_EQ(found.leftOut[0].cause, LightRead::tooShort);
}

// Sets position and colour and leaves the rest at its defaults, which the tests count on to mean
// neither spot nor ranged. Spotlights and ranged lights are made from it by setting the further
// fields.
SceneLight omni(Vec3f position, LightColour colour) {
    SceneLight l;
    l.position = position;
    l.colour = colour;
    return l;
}

// A direction is the vector from the reference point to the light, brought to length 127 and
// rounded into signed bytes. For the second light that vector is (100, 0, 100).
TEST(DirectionalLights, PointFromTheCentreOrFromTheSpotsTargetTowardsTheLight) {
    SceneLighting lighting;
    lighting.ambient = LightColour{1, 2, 3};
    lighting.lights.push_back(omni({10, 110, 10}, {255, 0, 0}));   // straight above the centre
    lighting.lights.push_back(omni({110, 10, 110}, {0, 255, 0}));  // 45 degrees in X and Z
    SceneLight spot = omni({0, 0, 50}, {0, 0, 255});
    spot.spot = true;
    // The target differs from the centre on purpose. Measured from the centre (10, 10, 10) this
    // light would give about (-30, -30, 120) instead of (0, 0, 127).
    spot.target = Vec3f{0, 0, 10};  // from its target: straight along +Z
    lighting.lights.push_back(spot);
    lighting.lights.push_back(omni({10, 10, 10}, {9, 9, 9}));  // at the centre itself
    const DirectionalLights d = vorla::directionalLights(lighting, Vec3f{10, 10, 10});
    EXPECT_EQ(colourText(d.ambient), "1,2,3");
    ASSERT_EQ(d.lights.size(), 4u);
    auto dir = [](const Normal& n) { return std::to_string(n.x) + "," + std::to_string(n.y) + "," + std::to_string(n.z); };
    EXPECT_EQ(dir(d.lights[0].direction), "0,127,0");
    EXPECT_EQ(dir(d.lights[1].direction), "90,0,90");  // 127 / sqrt(2) = 89.8
    EXPECT_EQ(dir(d.lights[2].direction), "0,0,127");
    // A light at the centre has a vector of length zero, which cannot be normalised. It is kept
    // and points along +Z, so it counts neither as left out nor as a division by zero.
    EXPECT_EQ(dir(d.lights[3].direction), "0,0,127");
    EXPECT_EQ(colourText(d.lights[1].colour), "0,255,0");
    EXPECT_EQ(d.leftOut, 0u);

    // Eight lights: the first seven are kept, in order.
    SceneLighting eight;
    // The red channel carries the light's index, so the check on lights[6] shows which one was
    // dropped: the last, with red 7.
    for (int k = 0; k < 8; ++k) eight.lights.push_back(omni({0, 0, 1}, {static_cast<uint8_t>(k), 0, 0}));
    const DirectionalLights seven = vorla::directionalLights(eight, Vec3f{0, 0, 0});
    // Seven is the most directional lights that the N64 light macros take beside the ambient one.
    ASSERT_EQ(seven.lights.size(), 7u);
    EXPECT_EQ(seven.lights[6].colour.r, 6);
    EXPECT_EQ(seven.leftOut, 1u);
}

TEST(DrawnBox, CentreOfThePointsAdded) {
    vorla::DrawnBox box;
    // A box with no points has its centre at the origin, so a scene that draws nothing still has a
    // usable reference point.
    EXPECT_EQ(box.centre().x, 0.0f);
    box.add(-10, 4, 100);
    box.add(30, -6, 100);
    box.add(0, 0, 300);
    // The centre is the middle of the extremes, not the mean of the points: x runs from -10 to 30
    // and gives 10, where the mean would be about 6.7.
    const Vec3f c = box.centre();
    EXPECT_EQ(c.x, 10.0f);
    EXPECT_EQ(c.y, -1.0f);
    EXPECT_EQ(c.z, 200.0f);
}

// Ambient (10, 20, 30) and a light of (200, 100, 50) lighting vertices of a
// quad in the plane z = 0, facing +Z.
TEST(BakedColour, HandWorkedLights) {
    const LightColour ambient{10, 20, 30};
    // Normals are signed bytes, with 127 standing for length 1.
    const Normal up{0, 0, 127};
    // From a light 100 above the plane, a vertex 100 * tan 15 (about 26.8) away from the foot of
    // the axis is seen 15 degrees off that axis.
    const double tan15 = std::tan(15.0 * 3.14159265358979323846 / 180.0);
    // A spotlight 100 above the origin that shines straight down. Both angles are whole cones in
    // degrees, so half of each counts as the limit from the axis.
    auto spotAbove = [](float hotspot, float falloff) {
        SceneLight l = omni({0, 0, 100}, {200, 100, 50});
        l.spot = true;
        l.target = Vec3f{0, 0, 0};
        l.hotspot = hotspot;
        l.falloff = falloff;
        return l;
    };
    // The light is 200 above the origin and the range rows use the vertex at the origin, so the
    // distance is 200 throughout and only the range varies.
    auto ranged = [](float start, float end) {
        SceneLight l = omni({0, 0, 200}, {200, 100, 50});
        l.ranged = true;
        l.rangeStart = start;
        l.rangeEnd = end;
        return l;
    };
    // Each result is the ambient plus the light's colour times n . l, times the spot and range
    // factors, rounded per channel. At the cone edge that is 0.5 * 0.9659 = 0.483, so red is 10 +
    // 96.6 = 107. With the falloff narrower than the hotspot, the hotspot decides: 15 is within
    // 20, so the factor is 1 and red is 10 + 193.2 = 203. A range whose end lies before its start
    // works likewise: 200 is inside the start of 250, hence full. A zero normal, or a vertex at
    // the light itself, leaves just the ambient.
    const struct Case {
        const char* what;
        SceneLight light;
        Vec3f vertex;
        Normal normal;
        std::string colour;
    } cases[] = {
        // Far straight above: n . l is 1 at the quad's middle and 0.9999 at
        // its corner: the full colour on both.
        {"above, middle", omni({0, 0, 1000}, {200, 100, 50}), {0, 0, 0}, up, "210,120,80"},
        {"above, corner", omni({0, 0, 1000}, {200, 100, 50}), {10, 10, 0}, up, "210,120,80"},
        {"behind", omni({0, 0, -1000}, {200, 100, 50}), {0, 0, 0}, up, "10,20,30"},
        {"grazing", omni({1000, 0, 0}, {200, 100, 50}), {0, 0, 0}, up, "10,20,30"},
        // 60 degrees off the normal: half of the colour.
        {"at 60 degrees", omni({866.0254f, 0, 500}, {200, 100, 50}), {0, 0, 0}, up, "110,70,55"},
        {"unnormalised normal", omni({0, 0, 1000}, {200, 100, 50}), {0, 0, 0}, Normal{0, 0, 5}, "210,120,80"},
        {"zero normal", omni({0, 0, 1000}, {200, 100, 50}), {0, 0, 0}, Normal{0, 0, 0}, "10,20,30"},
        {"at the light", omni({0, 0, 0}, {200, 100, 50}), {0, 0, 0}, up, "10,20,30"},
        // Range 100 .. 300 at distance 200: half; inside the start full;
        // past the end nothing.
        {"half the range", ranged(100, 300), {0, 0, 0}, up, "110,70,55"},
        {"inside the range start", ranged(250, 300), {0, 0, 0}, up, "210,120,80"},
        {"past the range end", ranged(50, 150), {0, 0, 0}, up, "10,20,30"},
        {"end before start", ranged(250, 100), {0, 0, 0}, up, "210,120,80"},
        // Hotspot 20 and falloff 40 degrees: full within 10 of the axis,
        // nothing from 20 on; at 15 half, times n . l = cos 15.
        {"spot axis", spotAbove(20, 40), {0, 0, 0}, up, "210,120,80"},
        {"spot cone edge", spotAbove(20, 40), {static_cast<float>(100 * tan15), 0, 0}, up, "107,68,54"},
        {"spot outside", spotAbove(20, 40), {100, 0, 0}, up, "10,20,30"},
        {"falloff narrower than hotspot", spotAbove(40, 20), {static_cast<float>(100 * tan15), 0, 0}, up,
         "203,117,78"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLighting lighting;
        lighting.ambient = ambient;
        lighting.lights.push_back(c.light);
        EXPECT_EQ(colourText(vorla::bakedColour(lighting, c.vertex, c.normal)), c.colour);
    }
    // Lights add up and clamp at 255.
    SceneLighting two;
    two.ambient = ambient;
    two.lights.push_back(omni({0, 0, 1000}, {200, 100, 50}));
    two.lights.push_back(omni({0, 0, 1000}, {200, 100, 50}));
    // The sum is clamped per channel: red would be 10 + 200 + 200 = 410 and stops at 255, while
    // green reaches 220 and blue 130 unclamped.
    EXPECT_EQ(colourText(vorla::bakedColour(two, {0, 0, 0}, up)), "255,220,130");
}

TEST(LightsText, ArrayAndCommands) {
    DirectionalLights lights;
    lights.ambient = LightColour{32, 33, 34};
    lights.lights.push_back({LightColour{255, 128, 0}, Normal{0, 127, 0}});
    // A negative component must be printed with its sign, not as the unsigned byte 166.
    lights.lights.push_back({LightColour{1, 2, 3}, Normal{-90, 0, 90}});
    const std::string text = testutil::captureWriter([&](vorla::TextWriter& out) {
        vorla::writeLightsArray(out, "l1_", "scene", lights);
        vorla::SceneCommand set;
        set.op = vorla::SceneOp::setLights;
        // The command does not see the array, so its count has to be given to match: Lights2 in
        // the definition and gsSPSetLights2 in the command must carry the same number, and prefix
        // and name must agree too.
        set.lightCount = 2;
        vorla::writeSceneCommand(out, "l1_", set, "", "scene");
        // The same command object is reused; the count of 2 left in it must not show in the text
        // of the two lighting switches.
        set.op = vorla::SceneOp::lightingOff;
        vorla::writeSceneCommand(out, "l1_", set, "", "");
        set.op = vorla::SceneOp::lightingOn;
        vorla::writeSceneCommand(out, "l1_", set, "", "");
    });
    EXPECT_EQ(text,
              "Lights2 Lights_l1_scene = gdSPDefLights2(\n"
              "\t32, 33, 34,\n"
              "\t255, 128, 0, 0, 127, 0,\n"
              "\t1, 2, 3, -90, 0, 90);\n\n"
              "gsSPSetLights2(Lights_l1_scene),\n"
              "gsSPClearGeometryMode(G_LIGHTING),\n"
              "gsSPSetGeometryMode(G_LIGHTING),\n");
}

TEST(LightsText, BakedVertexRows) {
    vorla::VertexEntry e{};
    e.x = -5;
    e.y = 6;
    e.z = 7;
    e.s = 64;
    e.t = -32;
    // A marker: coloured rows print the colour where a normal would stand, so this 1 must not turn
    // up in the text. In the N64 vertex format the two share the same bytes, so a row can hold one
    // or the other. The alpha printed after the colour is 255.
    e.nx = 1;
    e.r = 200;
    e.g = 0;
    e.b = 255;
    const std::string text = testutil::captureWriter(
        [&](vorla::TextWriter& out) { vorla::writeVertexArray(out, "p", "Box", {e}, vorla::VertexRows::coloured); });
    EXPECT_EQ(text, "Vtx_t Vtx_pBox[] VORLA_ALIGN8 = {\n{{-5,6,7},0,{64,-32},{200,0,255,255}},\n};\n\n");
}

TEST(LightCommands, SetFirstOrTurnTheLightingOffAroundTheObjects) {
    using vorla::SceneCommand;
    using vorla::SceneOp;
    // Writes a plan as op:object/lightCount for each command, so that plans compare in order and
    // by these three values, and a failure shows both sequences.
    auto ops = [](const std::vector<SceneCommand>& plan) {
        std::string s;
        for (const SceneCommand& c : plan) s += std::to_string(static_cast<int>(c.op)) + ":" + std::to_string(c.object) + "/" +
                                                      std::to_string(c.lightCount) + " ";
        return s;
    };
    const SceneCommand sync = SceneCommand::of(SceneOp::pipeSync);
    const SceneCommand call = SceneCommand::callOf(4);
    const SceneCommand end = SceneCommand::of(SceneOp::end);
    std::vector<SceneCommand> plan{sync, call, end};
    // Real lights need one command, placed ahead of everything else, so that they are set before
    // the first object is called.
    vorla::addLightCommands(plan, vorla::SceneLightCommands::directional, 3);
    EXPECT_EQ(ops(plan), ops({SceneCommand::setLightsOf(3), sync, call, end}));
    // addLightCommands changes the plan in place, so the plain one is built again before the
    // second case.
    plan = {sync, call, end};
    vorla::addLightCommands(plan, vorla::SceneLightCommands::baked, 0);
    // With baked colours the lighting goes off before the first object, or the colour bytes would
    // be taken for normals. It comes back on just before the end command, since nothing after the
    // end of a display list is run, and whatever is drawn next finds the lighting on.
    EXPECT_EQ(ops(plan), ops({SceneCommand::of(SceneOp::lightingOff), sync, call,
                              SceneCommand::of(SceneOp::lightingOn), end}));
}

}  // namespace
