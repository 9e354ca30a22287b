// Generated identifiers that would meet a name of the graphics header or
// another generated identifier are renamed by the duplicate rule, and the
// file compiles against the stand-in of the header, which defines the
// header's other vertex, matrix and light types too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_scenes.h"
#include "generated_c.h"
#include "scene_builder.h"
#include "test_util.h"

namespace {

using testutil::readFile;

std::string warning(const std::string& name, const std::string& written) {
    return "\nWarning \"" + name + "\" is a duplicate name, written as \"" + written + "\"\n";
}

TEST(GeneratedNames, CollidingNamesAreRenamedAndTheFileCompiles) {
    using namespace scene;
    const std::vector<V3> triangle = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    std::vector<Chunk> objects;
    for (const char* name : {"t", "tn", "n", "box", "box_dl", "Vtx"}) objects.push_back(meshObject(name, triangle, {{0, 1, 2, 7}}));
    // Waypoints of type DOOR, the name of the scene's own function.
    objects.push_back(meshObject("#door1", {{1, 2, 3}}, {}));
    objects.push_back(meshObject("#door2", {{4, 5, 6}}, {}));
    const Bytes scene = mainChunk({editor(objects), keyframer()}).bytes();

    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string prefix;
    };
    for (const Case& c : {Case{"no prefix", {}, ""}, Case{"prefix", {"-p:lv"}, "lv"}}) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("level.3ds"), scene));
        std::vector<std::string> args = c.options;
        for (const std::string& a : {dir.file("level.3ds"), "-d:" + dir.file("DOOR.h"), dir.file("DOOR.c")}) {
            args.push_back(a);
        }
        const testutil::RunResult r = testutil::runInProcess(args);
        ASSERT_EQ(r.status, 0) << r.console;
        const generated::File file = generated::parse(readFile(dir.file("DOOR.c")));
        const std::string& p = c.prefix;
        if (p.empty()) {
            for (const char* name : {"t", "tn", "n"}) {
                EXPECT_NE(r.console.find(warning(name, std::string(name) + "_2")), std::string::npos) << r.console;
            }
            EXPECT_EQ(file.vertexArrayOrder, (std::vector<std::string>{"Vtx_t_2", "Vtx_tn_2", "Vtx_n_2", "Vtx_box",
                                                                       "Vtx_box_dl_2", "Vtx_Vtx"}));
        } else {
            // With a prefix no header type is met; the objects' own identifiers still are.
            EXPECT_EQ(r.console.find(warning("tn", "tn_2")), std::string::npos) << r.console;
            EXPECT_EQ(file.vertexArrayOrder, (std::vector<std::string>{"Vtx_lvt", "Vtx_lvtn", "Vtx_lvn", "Vtx_lvbox",
                                                                       "Vtx_lvbox_dl_2", "Vtx_lvVtx"}));
        }
        EXPECT_NE(r.console.find(warning("box_dl", "box_dl_2")), std::string::npos) << r.console;
        EXPECT_NE(r.console.find(warning("DOOR", "DOOR_2")), std::string::npos) << r.console;
        EXPECT_EQ(file.waypointDeclarations, (std::vector<std::string>{"Way_DOOR"}));
        EXPECT_EQ(file.waypointFunctions.count("Way_DOOR_2"), 1u);
        EXPECT_NE(readFile(dir.file("DOOR.h")).find("extern void Way_DOOR_2(void);\n"), std::string::npos);

        std::string diagnostics;
        EXPECT_EQ(generated::compile(dir.file("DOOR.c"), diagnostics, dir.file("DOOR.h")), 0) << diagnostics;
    }
}

// A textured material writes its texel array Text_<prefix><name> and, in
// the default form, the aligner list Text_<prefix><name>_C_dummy_aligner
// before it: a material whose array would take another's aligner name (or
// the other way round) is renamed like any duplicate, and the file
// compiles. With -g there are no aligners and both names stay.
TEST(GeneratedNames, MaterialNamesMeetingAnAlignerListAreRenamed) {
    using namespace scene;
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> materials;  // in the scene's order
        std::string renamed, written;        // the warning's names; empty: none
    };
    const std::vector<Case> cases = {
        {{}, {"m", "m_C_dummy_aligner"}, "m_C_dummy_aligner", "m_C_dummy_aligner_2"},
        {{}, {"m_C_dummy_aligner", "m"}, "m", "m_2"},
        {{"-p:lv"}, {"m", "m_C_dummy_aligner"}, "m_C_dummy_aligner", "m_C_dummy_aligner_2"},
        {{"-g:f3dex2"}, {"m", "m_C_dummy_aligner"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materials.front() + (c.options.empty() ? "" : " " + c.options.front()));
        testutil::TempDir dir;
        std::vector<Chunk> chunks;
        for (const std::string& m : c.materials) chunks.push_back(material(m, "wood.bmp"));
        const std::vector<V3> triangle = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
        const std::vector<UV> uvs = {{0, 0}, {1, 0}, {0, 1}};
        for (std::size_t i = 0; i < c.materials.size(); ++i) {
            chunks.push_back(meshObject("obj" + std::to_string(i), triangle, {{0, 1, 2, 7}}, uvs,
                                        {faceMaterial(c.materials[i], {0})}));
        }
        ASSERT_TRUE(writeFile(dir.file("s.3ds"), mainChunk({editor(chunks), keyframer()}).bytes()));
        ASSERT_TRUE(writeFile(dir.file("wood.bmp"), fixtures::checkerBmp(4, 4)));
        std::vector<std::string> args = c.options;
        for (const std::string& a : {dir.file("s.3ds"), "-d:" + dir.file("s.h"), dir.file("s.c")}) args.push_back(a);
        const testutil::RunResult r = testutil::runInProcess(args);
        ASSERT_EQ(r.status, 0) << r.console;
        if (c.renamed.empty()) {
            EXPECT_EQ(r.console.find("is a duplicate name"), std::string::npos) << r.console;
        } else {
            EXPECT_NE(r.console.find(warning(c.renamed, c.written)), std::string::npos) << r.console;
        }
        std::string diagnostics;
        EXPECT_EQ(generated::compile(dir.file("s.c"), diagnostics, dir.file("s.h")), 0) << diagnostics;
    }
}

}  // namespace
