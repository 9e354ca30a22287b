// The output profile each -g name gives, and the one a run has without -g.
#include <gtest/gtest.h>

#include <memory>

#include "state/state.h"

namespace vorla {
namespace {

// Compares member by member with EXPECT, so one run reports every difference by field name. A
// member added to the profile needs its own line here, or a difference in it goes unnoticed.
void expectSameProfile(const OutputProfile& a, const OutputProfile& b) {
    EXPECT_EQ(a.microcode, b.microcode);
    EXPECT_EQ(a.buffer.bufferSize, b.buffer.bufferSize);
    EXPECT_EQ(a.buffer.twoTriangles, b.buffer.twoTriangles);
    EXPECT_EQ(a.planner, b.planner);
    EXPECT_EQ(a.tableEntries, b.tableEntries);
    EXPECT_EQ(a.unsignedCounts, b.unsignedCounts);
    EXPECT_EQ(a.hintsWideTables, b.hintsWideTables);
    EXPECT_EQ(a.materialState, b.materialState);
    EXPECT_EQ(a.coloursRead, b.coloursRead);
    EXPECT_EQ(a.waypointsTransformed, b.waypointsTransformed);
    EXPECT_EQ(a.waypointFunctionAlways, b.waypointFunctionAlways);
    EXPECT_EQ(a.waypointFunctionPrefixed, b.waypointFunctionPrefixed);
    EXPECT_EQ(a.bracedVertexRows, b.bracedVertexRows);
    EXPECT_EQ(a.textureAligners, b.textureAligners);
    EXPECT_EQ(a.echoesMicrocode, b.echoesMicrocode);
    EXPECT_EQ(a.reportsListCost, b.reportsListCost);
}

TEST(OutputProfile, EachMicrocodesBufferPlannerAndTables) {
    struct Case {
        Microcode microcode;
        uint8_t slots;
        bool pairs;
        PlannerKind planner;
        uint32_t entries;
        // One column can stand for all the switches because they change together in these rows. A
        // microcode that turned on only some of them would need separate columns.
        bool drawn;  // every -g behaviour on, or every one off
    } const cases[] = {
        {Microcode::none, 16, false, PlannerKind::cached, 1024, false},
        {Microcode::f3d, 16, false, PlannerKind::batched, 65535, true},
        {Microcode::f3dex, 32, true, PlannerKind::batched, 65535, true},
        {Microcode::f3dex2, 32, true, PlannerKind::batched, 65535, true},
    };
    for (const Case& c : cases) {
        // The checks below carry no label of their own; the trace adds the microcode's name to
        // each failure inside this iteration.
        SCOPED_TRACE(microcodeName(c.microcode));
        const OutputProfile p = outputProfileOf(c.microcode);
        EXPECT_EQ(p.microcode, c.microcode);
        EXPECT_EQ(p.buffer.bufferSize, c.slots);
        EXPECT_EQ(p.buffer.twoTriangles, c.pairs);
        EXPECT_EQ(p.planner, c.planner);
        EXPECT_EQ(p.tableEntries, c.entries);
        EXPECT_EQ(p.unsignedCounts, c.drawn);
        // This switch and textureAligners run the other way: they are on for Microcode::none and
        // off for the other three, hence the negation.
        EXPECT_EQ(p.hintsWideTables, !c.drawn);
        EXPECT_EQ(p.materialState, c.drawn);
        EXPECT_EQ(p.coloursRead, c.drawn);
        EXPECT_EQ(p.waypointsTransformed, c.drawn);
        EXPECT_EQ(p.waypointFunctionAlways, c.drawn);
        EXPECT_EQ(p.waypointFunctionPrefixed, c.drawn);
        EXPECT_EQ(p.bracedVertexRows, c.drawn);
        EXPECT_EQ(p.textureAligners, !c.drawn);
        EXPECT_EQ(p.echoesMicrocode, c.drawn);
        EXPECT_EQ(p.reportsListCost, c.drawn);
    }
}

// A state made without reading a command line (a handler test's) converts
// as a run without -g does.
TEST(OutputProfile, AFreshStateHasTheDefaultListsProfile) {
    // Nothing is set on the state before the comparison, so the profile seen is the one
    // construction gave it.
    const std::unique_ptr<ConversionState> st(new ConversionState());
    // Only agreement with outputProfileOf is checked here; the values themselves are pinned by the
    // none row of the test above. Together they catch a default that changes in one place but not
    // in the other.
    expectSameProfile(st->profile, outputProfileOf(Microcode::none));
}

}  // namespace
}  // namespace vorla
