// Generated identifiers that would meet a name of the graphics header or
// another generated identifier are renamed by the duplicate rule, and the
// file compiles against the stand-in of the header, which defines the
// header's other vertex, matrix and light types too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
