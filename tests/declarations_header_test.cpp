// Option -d: a header declaring every array and function of the C file, in
// its order, written whole when the conversion is complete and not at all
// otherwise; it compiles on its own after the graphics library's
// declarations, and the C file compiles after it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cli/declarations_header.h"
#include "fixture_scenes.h"
#include "generated_c.h"
#include "test_util.h"

namespace {

using testutil::readFile;

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != "..")) {
                names.push_back(e->d_name);
            }
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Objects, a texture used by two of them, waypoints before and between them.
scene::Bytes levelScene() {
    using namespace scene;
    using fixtures::boxVertices;
    using fixtures::boxFaces;
    return fixtures::wrap({material("Brick Red", "brick.bmp"),
                           meshObject("#lamp_1", {{10, 20, 30}, {12, 20, 30}, {10, 22, 30}}, {{0, 1, 2, 7}}),
                           meshObject("Wall", boxVertices(30), boxFaces(), fixtures::boxMaps(),
                                      {faceMaterial("Brick Red", fixtures::allFaces(12))}),
                           meshObject("#door2", {{1, 2, 3}, {3, 2, 1}, {2, 2, 2}}, {{0, 1, 2, 7}}),
                           meshObject("Floor", boxVertices(50, 100), boxFaces())});
}

class DeclarationsHeader : public ::testing::Test {
protected:
    void SetUp() override {
        scene::writeFile(dir_.file("level.3ds"), levelScene());
        scene::writeFile(dir_.file("brick.bmp"), fixtures::checkerBmp(4, 4));
    }
    testutil::RunResult run(const std::vector<std::string>& args) {
        return testutil::runProcess(testutil::vorlaBinary(), args, dir_.path());
    }
    testutil::TempDir dir_;
};

TEST_F(DeclarationsHeader, DeclaresTheCFilesDefinitionsInItsOrderAndCompilesWithIt) {
    const testutil::RunResult r = run({"-p:lv", "level.3ds", "-d:level.h", "level.c"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("\nDEST:[level.c]\nHeader:[level.h]\nPREFIX:[lv]\n"), std::string::npos);
    EXPECT_EQ(readFile(dir_.file("level.h")),
              "#ifndef LVLEVEL_H\n"
              "#define LVLEVEL_H\n"
              "\n"
              "extern unsigned short Text_lvBrick_Red[];\n"
              "extern Vtx_tn Vtx_lvWall[];\n"
              "extern Gfx Vtx_lvWall_dl[];\n"
              "extern Vtx_tn Vtx_lvFloor[];\n"
              "extern Gfx Vtx_lvFloor_dl[];\n"
              "extern Gfx Wtx_lvlevel_dl[];\n"
              "extern void Way_LAMP_(int x,int y,int z);\n"
              "extern void Way_DOOR(int x,int y,int z);\n"
              "extern void Way_level(void);\n"
              "\n"
              "#endif\n");
    // Every array and function the C file defines is declared, in its order.
    const generated::File c = generated::parse(readFile(dir_.file("level.c")));
    EXPECT_EQ(c.vertexArrayOrder, (std::vector<std::string>{"Vtx_lvWall", "Vtx_lvFloor"}));
    EXPECT_EQ(c.texelArrayOrder, (std::vector<std::string>{"Text_lvBrick_Red"}));
    EXPECT_EQ(c.waypointFunctions.count("Way_level"), 1u);

    // The header alone after the graphics declarations, then the C file
    // after both: a declaration of the wrong type fails the second.
    std::string diagnostics;
    testutil::writeText(dir_.file("alone.c"), readFile(dir_.file("level.h")) + "Gfx *first = Wtx_lvlevel_dl;\n");
    EXPECT_EQ(generated::compile(dir_.file("alone.c"), diagnostics), 0) << diagnostics;
    EXPECT_EQ(generated::compile(dir_.file("level.c"), diagnostics, dir_.file("level.h")), 0) << diagnostics;
    EXPECT_EQ(filesIn(dir_.path()), (std::vector<std::string>{"alone.c", "alone.c.o", "brick.bmp", "level.3ds",
                                                              "level.c", "level.c.o", "level.h"}));
}

// With -c and -g each object's subtracted centre, in the meshes' frame
// after -s and -r, follows its list as Pos_<prefix><name> and is declared
// after the list's declaration; without either option there is none.
TEST_F(DeclarationsHeader, ObjectPositionsOfCentredBatchedObjects) {
    const testutil::RunResult r = run({"-p:lv", "-c", "-g:f3dex2", "-r", "-s:2", "level.3ds", "-d:level.h", "level.c"});
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string header = readFile(dir_.file("level.h"));
    // Wall's box of side 60 stands on z = 0: its centre (0, 0, 30), scaled
    // (0, 0, 60), swapped (0, 60, 0); Floor's (100, 0, 50) gives (200, 100, 0).
    EXPECT_NE(header.find("extern Gfx Vtx_lvWall_dl[];\nextern short Pos_lvWall[3];\nextern Vtx_tn Vtx_lvFloor[];\n"
                          "extern Gfx Vtx_lvFloor_dl[];\nextern short Pos_lvFloor[3];\n"),
              std::string::npos)
        << header;
    const std::string c = readFile(dir_.file("level.c"));
    const std::size_t wall = c.find("short Pos_lvWall[3] = {0, 60, 0};\n\n");
    ASSERT_NE(wall, std::string::npos) << c;
    EXPECT_EQ(c.rfind("};\n\n", wall - 1) + 4, wall) << "right after the list";
    EXPECT_GT(wall, c.find("Gfx Vtx_lvWall_dl[]"));
    EXPECT_NE(c.find("short Pos_lvFloor[3] = {200, 100, 0};\n\n"), std::string::npos) << c;
    EXPECT_EQ(c.find("Pos_lvlamp"), std::string::npos) << "waypoints have none";

    // Used through the header, with the size it declares; the C file after it.
    std::string diagnostics;
    testutil::writeText(dir_.file("alone.c"), header + "typedef char three[sizeof Pos_lvWall == 3 * sizeof(short) ? 1 : -1];\n"
                                                       "short *at(void) { return Pos_lvFloor; }\n");
    EXPECT_EQ(generated::compile(dir_.file("alone.c"), diagnostics), 0) << diagnostics;
    EXPECT_EQ(generated::compile(dir_.file("level.c"), diagnostics, dir_.file("level.h")), 0) << diagnostics;

    for (const std::vector<std::string>& options : {std::vector<std::string>{"-c"}, std::vector<std::string>{"-g:f3d"}}) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"level.3ds", "-d:other.h", "other.c"});
        ASSERT_EQ(run(args).status, 0);
        EXPECT_EQ(readFile(dir_.file("other.c")).find("Pos_"), std::string::npos) << options[0];
        EXPECT_EQ(readFile(dir_.file("other.h")).find("Pos_"), std::string::npos) << options[0];
    }
}

TEST_F(DeclarationsHeader, WrittenOnlyByACompleteConversion) {
    // A scene whose texture is missing fails after the first definitions.
    ASSERT_EQ(std::remove(dir_.file("brick.bmp").c_str()), 0);
    const testutil::RunResult failed = run({"level.3ds", "-d:level.h", "level.c"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(testutil::fileExists(dir_.file("level.h")));
    // An earlier header stays as it was.
    testutil::writeText(dir_.file("old.h"), "/* old */\n");
    ASSERT_EQ(::chmod(dir_.file("old.h").c_str(), 0640), 0);
    EXPECT_EQ(run({"level.3ds", "-D:old.h", "level.c"}).status, 1);
    EXPECT_EQ(readFile(dir_.file("old.h")), "/* old */\n");
    EXPECT_EQ(filesIn(dir_.path()), (std::vector<std::string>{"level.3ds", "level.c", "old.h"}));

    // Converted, it replaces the old header and keeps its mode.
    scene::writeFile(dir_.file("brick.bmp"), fixtures::checkerBmp(4, 4));
    EXPECT_EQ(run({"level.3ds", "-D:old.h", "level.c"}).status, 0);
    EXPECT_EQ(readFile(dir_.file("old.h")).substr(0, 14), "#ifndef OLD_H\n");
    struct stat info;
    ASSERT_EQ(::stat(dir_.file("old.h").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A header that cannot be made changes nothing.
    const testutil::RunResult noDir = run({"level.3ds", "-d:no/dir/x.h", "fresh.c"});
    EXPECT_EQ(noDir.status, 1);
    EXPECT_NE(noDir.console.find("\nError \"no/dir/x.h\" can't be created\n"), std::string::npos);
    EXPECT_FALSE(testutil::fileExists(dir_.file("fresh.c")));
}

TEST_F(DeclarationsHeader, NeverTheSourceOrTheDestination) {
    const std::string scene = readFile(dir_.file("level.3ds"));
    for (const std::string& header : {std::string("level.3ds"), std::string("level.c"), std::string("./level.3ds")}) {
        SCOPED_TRACE(header);
        const testutil::RunResult r = run({"level.3ds", "-d:" + header, "level.c"});
        EXPECT_EQ(r.status, 2);
        const std::string message = "\nError: the header is the source or the destination file\n";
        EXPECT_EQ(r.console.substr(r.console.size() - message.size()), message);
        EXPECT_EQ(readFile(dir_.file("level.3ds")), scene);
        EXPECT_FALSE(testutil::fileExists(dir_.file("level.c")));
    }
}

TEST(HeaderGuard, FromThePrefixAndTheFileNameByTheIdentifierRule) {
    struct Case {
        const char* prefix;
        const char* path;
        const char* guard;
    };
    const Case cases[] = {
        {"", "scene.h", "SCENE_H"},        {"", "include/level-2.h", "LEVEL_2_H"}, {"", "..\\game\\Ship.H", "SHIP_H"},
        {"", "objects", "OBJECTS_H"},      {"", "out_h", "OUT_H"},                 {"", "scene.hpp", "SCENE_HPP_H"},
        {"", "3d.h", "H_3D_H"},            {"", "_x.h", "H__X_H"},                 {"", "dir.v2/a b.h", "A_B_H"},
        // Two levels' headers of one file name differ by their prefixes.
        {"l1_", "l1/scene.h", "L1_SCENE_H"}, {"l2_", "l2/scene.h", "L2_SCENE_H"}, {"lvl", "x/y.h", "LVLY_H"},
        {"_9", "a.h", "H__9A_H"},
    };
    for (const Case& c : cases) EXPECT_EQ(vorla::headerGuard(c.prefix, c.path), c.guard) << c.prefix << c.path;
}

}  // namespace
