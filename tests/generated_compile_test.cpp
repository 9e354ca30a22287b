// The file of -g in a game's build: it compiles without a warning under
// -Wall -Wextra with gcc and clang for every microcode, in that microcode's
// configuration of the graphics stand-in, and stops a compile for another
// one; compiled on its own with its -d header, two levels of one file name
// link into one program by their prefixes, two whose names share their
// first 16 characters by their whole names, and a level without waypoints
// still has its waypoint function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_scenes.h"
#include "generated_c.h"
#include "test_util.h"

namespace {

using testutil::readFile;

struct Profile {
    const char* name;
    const char* define;  // the configuration that selects its microcode
    const char* product;  // as its check names it
};
const Profile kProfiles[] = {
    {"f3d", "", "F3D"},
    {"f3dex", "-DF3DEX_GBI", "F3DEX"},
    {"f3dex2", "-DF3DEX_GBI_2", "F3DEX2"},
};
const char* const kCompilers[] = {"gcc", "clang"};

using generated::shell;

const fixtures::Fixture& drawnMaterials() {
    static const fixtures::Fixture f = [] {
        for (const fixtures::Fixture& x : fixtures::builtFixtures()) {
            if (x.name == "drawn_materials") return x;
        }
        return fixtures::Fixture{};
    }();
    return f;
}

// The fixture of every kind of material (textured, colour, translucent,
// none) and a waypoint, converted with -g:PROFILE into dir/NAME.
testutil::RunResult convertForProfile(const testutil::TempDir& dir, const std::string& profile, const std::string& name,
                                      std::vector<std::string> extra = {}) {
    const fixtures::Fixture& f = drawnMaterials();
    scene::writeFile(dir.file("scene.3ds"), f.scene);
    scene::writeFile(dir.file(f.textureName), f.texture);
    std::vector<std::string> args{"-g:" + profile, "-s:2", "-r", "-q"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"scene.3ds", name});
    return testutil::runProcess(testutil::vorlaBinary(), args, dir.path());
}

std::string strictCompile(const std::string& compiler, const std::string& define) {
    return compiler + " -std=c99 -pedantic -Wall -Wextra -Werror " + define + " -include '" + testutil::sourceDir() +
           "/tests/support/graphics_standin.h'";
}

TEST(GeneratedCompile, EveryProfileWithGccAndClangWithoutAWarning) {
    ASSERT_FALSE(drawnMaterials().scene.empty());
    testutil::TempDir dir;
    // Every profile with the texel format it chooses, and some other
    // formats (a palette and its load, 4-bit texels, 32-bit texels).
    struct Case {
        const Profile& profile;
        const char* format;
    };
    const Case cases[] = {{kProfiles[0], ""}, {kProfiles[1], ""}, {kProfiles[2], ""}, {kProfiles[2], "-f:ci4"},
                          {kProfiles[1], "-f:i4"}, {kProfiles[0], "-f:rgba32"}, {kProfiles[2], "-f:ia8"}};
    for (const Case& k : cases) {
        const Profile& p = k.profile;
        SCOPED_TRACE(std::string(p.name) + " " + k.format);
        const std::string c = std::string(p.name) + (k.format + (*k.format != '\0' ? 3 : 0)) + ".c";
        std::vector<std::string> extra;
        if (*k.format != '\0') extra.push_back(k.format);
        const testutil::RunResult r = convertForProfile(dir, p.name, c, extra);
        ASSERT_EQ(r.status, 0) << r.console;
        const std::string text = readFile(dir.file(c));
        const generated::File file = generated::parse(text);
        ASSERT_TRUE(file.errors.empty()) << file.errors.front();
        // Rows braced as Vtx_tn nests its arrays, no aligner lists.
        EXPECT_GT(file.bracedRows, 0u);
        EXPECT_EQ(file.flatRows, 0u);
        EXPECT_EQ(text.find("_dummy_aligner"), std::string::npos);
        EXPECT_EQ(file.profile, p.name);
        for (const char* compiler : kCompilers) {
            SCOPED_TRACE(compiler);
            std::string diagnostics;
            EXPECT_EQ(shell(strictCompile(compiler, p.define) + " -c -o '" + dir.file(c) + ".o' '" + dir.file(c) + "'",
                            diagnostics),
                      0)
                << diagnostics;
            EXPECT_EQ(diagnostics, "");
        }
    }
}

// Each profile's file stops the compile in every other configuration, with
// a line that names its microcode and the define it needs.
TEST(GeneratedCompile, AnotherMicrocodesConfigurationStopsAtTheCheck) {
    testutil::TempDir dir;
    const std::vector<std::string> needs = {"neither F3DEX_GBI nor F3DEX_GBI_2", "F3DEX_GBI defined",
                                            "F3DEX_GBI_2 defined"};
    // A graphics header that defines F3DEX_GBI along with F3DEX_GBI_2 is
    // still the F3DEX2 configuration.
    const std::vector<std::string> configurations = {"", "-DF3DEX_GBI", "-DF3DEX_GBI_2", "-DF3DEX_GBI -DF3DEX_GBI_2"};
    const int configurationOf[] = {0, 1, 2, 2};
    for (std::size_t k = 0; k < 3; ++k) {
        const Profile& p = kProfiles[k];
        const std::string c = std::string(p.name) + ".c";
        ASSERT_EQ(convertForProfile(dir, p.name, c).status, 0);
        for (std::size_t m = 0; m < configurations.size(); ++m) {
            SCOPED_TRACE(std::string(p.name) + " with '" + configurations[m] + "'");
            std::string diagnostics;
            const int status = shell(strictCompile("cc", configurations[m]) + " -fsyntax-only '" + dir.file(c) + "'",
                                     diagnostics);
            if (configurationOf[m] == static_cast<int>(k)) {
                EXPECT_EQ(status, 0) << diagnostics;
                continue;
            }
            EXPECT_NE(status, 0);
            const std::string line = std::string("written for ") + p.product + " by vorla -g:" + p.name +
                                     ": compile it with " + needs[k];
            EXPECT_NE(diagnostics.find(line), std::string::npos) << diagnostics;
        }
    }
}

// The file is compiled alone (after its -d header, and through a two-line
// wrapper), the game's code includes the -d headers of two levels written as
// l1/scene.c and l2/scene.c with the prefixes l1_ and l2_,
// defines the placing functions with the signature the header declares and
// calls each level's waypoint function; the second level has no waypoint.
TEST(GeneratedCompile, TwoLevelsOfOneFileNameLinkIntoOneProgram) {
    testutil::TempDir dir;
    ASSERT_EQ(std::system(("mkdir '" + dir.file("l1") + "' '" + dir.file("l2") + "'").c_str()), 0);
    const std::string game =
        "#include \"l1/scene.h\"\n"
        "#include \"l2/scene.h\"\n"
        "static int placed;\n"
        "void Way_LAMP_(int x, int y, int z) { placed += 1; (void)x; (void)y; (void)z; }\n"
        "int main(void)\n"
        "{\n"
        "    const Gfx *levels[2] = { Wtx_l1_scene_dl, Wtx_l2_scene_dl };\n"
        "    Way_l1_scene();\n"
        "    Way_l2_scene();\n"
        "    return placed == 1 && levels[0] != levels[1] && Vtx_l1_Crate[0].ob[0] == Vtx_l2_Crate[0].ob[0] ? 0 : 1;\n"
        "}\n";
    testutil::writeText(dir.file("game.c"), game);
    for (const Profile& p : kProfiles) {
        // The second level: the same scene without its waypoint.
        scene::writeFile(dir.file("l2.3ds"), drawnMaterials().scene);
        std::string bytes = readFile(dir.file("l2.3ds"));
        const std::size_t at = bytes.find("#lamp_1");
        ASSERT_NE(at, std::string::npos);
        bytes[at] = 'X';
        for (const char* compiler : kCompilers) {
            SCOPED_TRACE(std::string(p.name) + " " + compiler);
            ASSERT_EQ(convertForProfile(dir, p.name, "l1/scene.c", {"-p:l1_", "-d:l1/scene.h"}).status, 0);
            testutil::writeText(dir.file("scene.3ds"), bytes);
            const std::vector<std::string> second{"-g:" + std::string(p.name), "-s:2", "-r", "-q", "-p:l2_",
                                                  "-d:l2/scene.h", "scene.3ds", "l2/scene.c"};
            ASSERT_EQ(testutil::runProcess(testutil::vorlaBinary(), second, dir.path()).status, 0);
            EXPECT_NE(readFile(dir.file("l2/scene.c")).find("void Way_l2_scene(void)\n{\n}\n"), std::string::npos);
            EXPECT_EQ(readFile(dir.file("l1/scene.h")).substr(0, 20), "#ifndef L1_SCENE_H\n#");

            const std::string cc = strictCompile(compiler, p.define) + " -I'" + dir.path() + "'";
            std::string diagnostics;
            for (const char* unit : {"l1/scene", "l2/scene", "game"}) {
                const std::string source = dir.file(unit) + ".c";
                const std::string header = std::string(unit) == "game" ? "" : " -include '" + dir.file(unit) + ".h'";
                EXPECT_EQ(shell(cc + header + " -c -o '" + dir.file(unit) + ".o' '" + source + "'", diagnostics), 0)
                    << unit << "\n" << diagnostics;
            }
            // The first level once more through the two-line wrapper a game
            // would write (the stand-in in the graphics header's place).
            testutil::writeText(dir.file("level1.c"), "#include \"graphics_standin.h\"\n#include \"l1/scene.c\"\n");
            const std::string wrapped = std::string(compiler) + " -std=c99 -pedantic -Wall -Wextra -Werror " +
                                        p.define + " -I'" + testutil::sourceDir() + "/tests/support' -I'" +
                                        dir.path() + "' -c -o '" + dir.file("level1.o") + "' '" +
                                        dir.file("level1.c") + "'";
            EXPECT_EQ(shell(wrapped, diagnostics), 0) << diagnostics;
            ASSERT_EQ(shell(std::string(compiler) + " -o '" + dir.file("game") + "' '" + dir.file("level1.o") +
                                "' '" + dir.file("l2/scene.o") + "' '" + dir.file("game.o") + "'",
                            diagnostics),
                      0)
                << diagnostics;
            EXPECT_EQ(shell("'" + dir.file("game") + "'", diagnostics), 0) << "the waypoint calls or arrays differ";
        }
        // A placing function of another signature than the header's fails.
        testutil::writeText(dir.file("wrong.c"), "#include \"l1/scene.h\"\nvoid Way_LAMP_(long x) { (void)x; }\n");
        std::string diagnostics;
        EXPECT_NE(shell(strictCompile("cc", p.define) + " -I'" + dir.path() + "' -fsyntax-only '" +
                            dir.file("wrong.c") + "'",
                        diagnostics),
                  0);
    }
}

// With -g the scene list and the waypoint function carry the whole file
// name: castle_courtyard1.c and castle_courtyard2.c, without prefixes, link
// into one game. Without -g both names are cut to 16 characters, and the
// console says so, naming what was written.
TEST(GeneratedCompile, TwoLevelsWhoseNamesShareSixteenCharactersLink) {
    using scene::meshObject;
    testutil::TempDir dir;
    const scene::Chunk lamp = meshObject("#lamp_1", {{10, 20, 30}, {12, 20, 30}, {10, 22, 31}}, {{0, 1, 2, 7}});
    const std::vector<std::pair<std::string, scene::Bytes>> levels = {
        {"castle_courtyard1", fixtures::wrap({meshObject("Tower", fixtures::boxVertices(20), fixtures::boxFaces()), lamp})},
        {"castle_courtyard2", fixtures::wrap({meshObject("Gate", fixtures::boxVertices(20), fixtures::boxFaces())})},
    };
    const std::string game =
        "#include \"castle_courtyard1.h\"\n"
        "#include \"castle_courtyard2.h\"\n"
        "static int placed;\n"
        "void Way_LAMP_(int x, int y, int z) { placed += 1; (void)x; (void)y; (void)z; }\n"
        "int main(void)\n"
        "{\n"
        "    const Gfx *levels[2] = { Wtx_castle_courtyard1_dl, Wtx_castle_courtyard2_dl };\n"
        "    Way_castle_courtyard1();\n"
        "    Way_castle_courtyard2();\n"
        "    return placed == 1 && levels[0] != levels[1] ? 0 : 1;\n"
        "}\n";
    testutil::writeText(dir.file("game.c"), game);
    const std::string cc = strictCompile("cc", "-DF3DEX_GBI_2") + " -I'" + dir.path() + "'";
    std::string objects, diagnostics;
    for (const auto& [level, bytes] : levels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(scene::writeFile(dir.file(level + ".3ds"), bytes));
        const std::vector<std::string> args{"-g:f3dex2", "-q", "-d:" + level + ".h", level + ".3ds", level + ".c"};
        const testutil::RunResult r = testutil::runProcess(testutil::vorlaBinary(), args, dir.path());
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(r.console, "") << "nothing is cut";
        EXPECT_NE(readFile(dir.file(level + ".c")).find("Gfx Wtx_" + level + "_dl[] = {"), std::string::npos);
        EXPECT_EQ(shell(cc + " -include '" + dir.file(level) + ".h' -c -o '" + dir.file(level) + ".o' '" +
                            dir.file(level) + ".c'",
                        diagnostics),
                  0)
            << diagnostics;
        objects += " '" + dir.file(level) + ".o'";
    }
    ASSERT_EQ(shell(cc + " -c -o '" + dir.file("game.o") + "' '" + dir.file("game.c") + "'", diagnostics), 0)
        << diagnostics;
    ASSERT_EQ(shell("cc -o '" + dir.file("game") + "'" + objects + " '" + dir.file("game.o") + "'", diagnostics), 0)
        << diagnostics;
    EXPECT_EQ(shell("'" + dir.file("game") + "'", diagnostics), 0) << "each level's waypoint function is its own";

    // Without -g: the names the cut gives, said with the scene's waypoint
    // function and without one; a name of 16 characters is not cut.
    const std::string advice = "; another file whose name begins with the same 16 characters gets the same ";
    struct Case {
        std::string scene, destination, console;
    };
    const Case cases[] = {
        {"castle_courtyard1.3ds", "levels/castle_courtyard1.c",
         "\nWarning \"levels/castle_courtyard1.c\" is cut to 16 characters in \"Wtx_castle_courtyard_dl\" and "
         "\"Way_castle_courtyard\"" + advice + "names: -p keeps the scene lists apart, -g keeps the whole name\n"},
        {"castle_courtyard2.3ds", "castle_courtyard2.c",
         "\nWarning \"castle_courtyard2.c\" is cut to 16 characters in \"Wtx_castle_courtyard_dl\"" + advice +
             "name: -p keeps the scene lists apart, -g keeps the whole name\n"},
        {"castle_courtyard1.3ds", "castle_courtyard.c", ""},
    };
    ASSERT_EQ(std::system(("mkdir '" + dir.file("levels") + "'").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        const testutil::RunResult r =
            testutil::runProcess(testutil::vorlaBinary(), {"-q", c.scene, c.destination}, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.console, c.console);
        EXPECT_NE(readFile(dir.file(c.destination)).find("Gfx Wtx_castle_courtyard_dl[] = {"), std::string::npos);
    }
}

}  // namespace
