// The scene list as values: which texture loads (with which parameters) and
// which object calls the plan makes, and the text of each command.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "emit/emit.h"
#include "gfx/scene_list.h"

namespace {

using vorla::SceneCommand;
using vorla::SceneObject;
using vorla::SceneOp;
using vorla::TextureSize;

// "L<material>:<w>x<h>/<maskS>,<maskT>/<shiftS>,<shiftT>" per load,
// "C<object>" per call, "end".
std::string describe(const std::vector<SceneCommand>& plan) {
    // The separator goes in front of each command but the first, so an expected plan is written
    // with single spaces and no trailing one. A lone end command gives just "end".
    std::string text;
    for (const SceneCommand& c : plan) {
        if (!text.empty()) text += ' ';
        switch (c.op) {
        case SceneOp::textureLoad:
            text += "L" + std::to_string(c.material) + ":" + std::to_string(c.load.width) + "x" +
                    std::to_string(c.load.height) + "/" + std::to_string(c.load.maskS) + "," +
                    std::to_string(c.load.maskT) + "/" + std::to_string(c.load.shiftS) + "," +
                    std::to_string(c.load.shiftT);
            break;
        case SceneOp::callList:
            text += "C" + std::to_string(c.object);
            break;
        case SceneOp::end:
            text += "end";
            break;
        default:  // a material state command; these plans have none
            text += "state";
            break;
        }
    }
    return text;
}

// Past the three materials of the table below, as are 3 and 63 there, so an object carrying it
// adds no load and is drawn with whatever was loaded before it.
constexpr uint8_t kNone = 255;
// The waypoint carries material 1, a valid index, on purpose: a planner that looked at the
// material before the waypoint flag would put an extra load of material 1 into the plan.
const SceneObject kDoor{true, 1};

TEST(ScenePlan, LoadsWhenTheMaterialChangesAndCallsByRegisteredIndex) {
    // Material 0 at 32 x 32, 1 at 64 x 32, 2 at 16 x 16; only three materials.
    const TextureSize sizes[3] = {{32, 32}, {64, 32}, {16, 16}};
    // Each mask is the base-2 logarithm of the side: 32 gives 5, 64 gives 6, 16 gives 4. The shift
    // scales by the side's ratio to 32: 0 for 32, 1 (halve) for 16, and 15 (double) for 64, since
    // shifts from 11 up go left by 16 minus the value.
    const std::string m0 = "L0:32x32/5,5/0,0", m1 = "L1:64x32/6,5/15,0", m2 = "L2:16x16/4,4/1,1";
    const struct {
        const char* what;
        std::vector<SceneObject> objects;
        std::string plan;
    } cases[] = {
        {"no object", {}, "end"},
        {"one material twice", {{false, 0}, {false, 0}}, m0 + " C0 C1 end"},
        {"back and forth", {{false, 0}, {false, 1}, {false, 0}}, m0 + " C0 " + m1 + " C1 " + m0 + " C2 end"},
        {"no material keeps the last load", {{false, kNone}, {false, 2}, {false, kNone}, {false, 2}},
         "C0 " + m2 + " C1 C2 C3 end"},
        {"a waypoint neither draws nor loads", {{false, 0}, kDoor, {false, 0}, {false, 1}},
         m0 + " C0 C2 " + m1 + " C3 end"},
        {"index past the materials loads nothing", {{false, 3}, {false, 63}, {false, 0}}, "C0 C1 " + m0 + " C2 end"},
        {"only waypoints", {kDoor, kDoor}, "end"},
    };
    std::vector<SceneCommand> plan{SceneCommand::callOf(9)};  // cleared before planning
    for (const auto& c : cases) {
        // One vector serves all the cases, so commands left over from the case before would show
        // up in the next comparison.
        vorla::planSceneList(c.objects.data(), static_cast<uint16_t>(c.objects.size()), sizes, 3, plan);
        EXPECT_EQ(describe(plan), c.plan) << c.what;
    }
}

// Writes one command into a memory stream and returns the characters, with fixed names so that the
// expected strings can be literal.
std::string text(const SceneCommand& command) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    {
        // The writer lives in its own block so that it is flushed and gone before the stream under
        // it is closed.
        vorla::TextWriter out;
        out.attach(file);
        vorla::writeSceneCommand(out, "p_", command, "Wood", "Box");
        out.flush();
    }
    // The buffer pointer and size are only sure to be current after a flush or close, so the close
    // comes before the copy. The buffer is then the caller's to free.
    std::fclose(file);
    std::string result(buffer, size);
    std::free(buffer);
    return result;
}

// With -g each call names its registered object, whatever draws nothing
// between them; a load names its material record.
TEST(ScenePlan, MaterialStatePlanCallsTheRegisteredObjects) {
    const vorla::TextureLoad load = vorla::textureLoad({32, 32});
    // Both records hold equal load parameters, so only the material index tells the two loads
    // apart.
    const vorla::DrawnMaterial materials[2] = {vorla::DrawnMaterial::textured(0, load),
                                               vorla::DrawnMaterial::textured(1, load)};
    // Positions 1 and 2 are waypoints, one for each material. Positions 0 and 3 share material 1,
    // so one load serves both, and position 4 needs a load of material 0.
    const std::vector<SceneObject> objects = {{false, 1}, kDoor, {true, 0}, {false, 1}, {false, 0}};
    std::vector<SceneCommand> plan;
    vorla::planMaterialSceneList(objects.data(), static_cast<uint16_t>(objects.size()), materials, 2, plan);
    std::vector<uint16_t> calls, loads;
    for (const SceneCommand& c : plan) {
        if (c.op == SceneOp::callList) calls.push_back(c.object);
        if (c.op == SceneOp::textureLoad) loads.push_back(c.material);
        if (c.op != SceneOp::callList) {
            EXPECT_EQ(c.object, 0) << "only a call names an object";
        }
    }
    EXPECT_EQ(calls, (std::vector<uint16_t>{0, 3, 4}));
    EXPECT_EQ(loads, (std::vector<uint16_t>{1, 0}));
    // The states alone call the objects they are given, or by position.
    const std::vector<vorla::DrawnMaterial> draws = {materials[0], materials[0]};
    std::vector<uint16_t> given;
    // 7 and 2 are neither positions nor in rising order, so numbering by position or sorting would
    // both fail here.
    for (const SceneCommand& c : vorla::planMaterialStates(draws, {7, 2})) {
        if (c.op == SceneOp::callList) given.push_back(c.object);
    }
    EXPECT_EQ(given, (std::vector<uint16_t>{7, 2}));
    given.clear();
    for (const SceneCommand& c : vorla::planMaterialStates(draws)) {
        if (c.op == SceneOp::callList) given.push_back(c.object);
    }
    EXPECT_EQ(given, (std::vector<uint16_t>{0, 1}));
}

// 256 x 8 covers both shift directions: 256 is 8 times 32, giving 16 - 3 = 13, and 8 is a quarter
// of 32, giving 2. A shift of 0 is written as G_TX_NOLOD.
TEST(ScenePlan, EachCommandsText) {
    const struct {
        SceneCommand command;
        const char* text;
    } cases[] = {
        {SceneCommand::loadOf(SceneOp::textureLoad, 0, vorla::textureLoad({32, 32})),
         "gsDPLoadTextureBlock(Text_p_Wood, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n"
         "\t\t32,32, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
         "\t\t5,5, G_TX_NOLOD, G_TX_NOLOD),\n"},
        {SceneCommand::loadOf(SceneOp::textureLoad, 0, vorla::textureLoad({256, 8})),
         "gsDPLoadTextureBlock(Text_p_Wood, G_IM_FMT_RGBA, G_IM_SIZ_16b,\n"
         "\t\t256,8, 0, G_TX_WRAP|G_TX_NOMIRROR, G_TX_WRAP|G_TX_NOMIRROR,\n"
         "\t\t8,3, 13, 2),\n"},
        {SceneCommand::callOf(4), "gsSPDisplayList(Vtx_p_Box_dl),\n"},
        {SceneCommand::of(SceneOp::end), "gsSPEndDisplayList(),\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.command), c.text);
}

}  // namespace
