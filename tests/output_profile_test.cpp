// The output profile each -g name gives, and the one a run has without -g;
// the microcode table behind it.
#include <gtest/gtest.h>

#include <memory>

#include "state/state.h"

namespace vorla {
namespace {

TEST(OutputProfile, EachMicrocodeGivesItsRowInTheGameForm) {
    struct Case {
        Microcode microcode;
        OutputProfile profile;
        uint8_t slots;
        bool pairs;
        PlannerKind planner;
        uint32_t entries;
    } const cases[] = {
        {Microcode::none, {Microcode::none, FileForm::standard}, 16, false, PlannerKind::cached, 1024},
        {Microcode::f3d, {Microcode::f3d, FileForm::game}, 16, false, PlannerKind::batched, 65535},
        {Microcode::f3dex, {Microcode::f3dex, FileForm::game}, 32, true, PlannerKind::batched, 65535},
        {Microcode::f3dex2, {Microcode::f3dex2, FileForm::game}, 32, true, PlannerKind::batched, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(microcodeName(c.microcode));
        const OutputProfile p = outputProfileOf(c.microcode);
        EXPECT_EQ(p, c.profile);
        EXPECT_EQ(p.buffer().bufferSize, c.slots);
        EXPECT_EQ(p.buffer().twoTriangles, c.pairs);
        EXPECT_EQ(p.planner(), c.planner);
        EXPECT_EQ(p.tableEntries(), c.entries);
        for (const Case& other : cases) {
            EXPECT_EQ(p == outputProfileOf(other.microcode), &c == &other) << microcodeName(other.microcode);
        }
    }
    // The two axes apart: one microcode's row in either form, one form
    // over either row.
    EXPECT_NE((OutputProfile{Microcode::f3dex, FileForm::game}), (OutputProfile{Microcode::f3dex, FileForm::standard}));
    EXPECT_NE((OutputProfile{Microcode::f3d, FileForm::game}), (OutputProfile{Microcode::f3dex, FileForm::game}));
}

// A state made without reading a command line (a handler test's) converts
// as a run without -g does.
TEST(OutputProfile, AFreshStateHasTheDefaultListsProfile) {
    const std::unique_ptr<ConversionState> st(new ConversionState());
    EXPECT_EQ(st->profile, outputProfileOf(Microcode::none));
}

TEST(MicrocodeTable, NamesEachMicrocodeByItsWordInAnyCase) {
    const struct {
        const char* word;
        bool known;
        Microcode microcode;
    } cases[] = {
        {"f3d", true, Microcode::f3d},    {"F3DEX", true, Microcode::f3dex}, {"f3DeX2", true, Microcode::f3dex2},
        {"", false, Microcode::none},     {"none", false, Microcode::none},  {"f3dex3", false, Microcode::none},
        {"f3de", false, Microcode::none},
    };
    for (const auto& c : cases) {
        Microcode got = Microcode::none;
        EXPECT_EQ(microcodeNamed(c.word, got), c.known) << c.word;
        EXPECT_EQ(got, c.microcode) << c.word;
    }
    EXPECT_EQ(microcodeWords(), "f3d|f3dex|f3dex2");
    EXPECT_STREQ(microcodeName(Microcode::f3dex2), "F3DEX2");
    EXPECT_STREQ(microcodeName(Microcode::none), "");
}

}  // namespace
}  // namespace vorla
