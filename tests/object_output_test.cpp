// The pieces of the object stage that decide from the output profile alone.
#include <gtest/gtest.h>

#include <string>

#include "convert/object_output.h"

namespace vorla {
namespace {

TEST(ObjectOutput, VertexRowsAreColouredWhenBakedElseBracedInTheGameForm) {
    const struct Case {
        OutputProfile profile;
        bool baked;
        VertexRows rows;
    } cases[] = {
        {outputProfileOf(Microcode::none), false, VertexRows::flat},
        {outputProfileOf(Microcode::f3d), false, VertexRows::braced},
        {outputProfileOf(Microcode::f3dex2), false, VertexRows::braced},
        {outputProfileOf(Microcode::f3dex2), true, VertexRows::coloured},
        {outputProfileOf(Microcode::f3d), true, VertexRows::coloured},
        // The form decides, not the microcode's row.
        {OutputProfile{Microcode::f3dex, FileForm::standard}, false, VertexRows::flat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(microcodeName(c.profile.microcode)) + (c.profile.game() ? " game" : " standard") +
                     (c.baked ? ", baked" : ""));
        EXPECT_EQ(vertexRows(c.profile, c.baked), c.rows);
    }
}

}  // namespace
}  // namespace vorla
