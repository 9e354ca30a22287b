// Option -M: a make rule naming the destination, the scene and every texture
// file the run opened, as it opened them, each texture also as an empty
// rule; names as make reads them back; written only with exit status 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cli/make_rule.h"
#include "fixture_scenes.h"
#include "generated_c.h"
#include "scene_builder.h"
#include "test_util.h"

namespace {

using testutil::readFile;

TEST(MakeRule, NamesAsMakeReadsThem) {
    struct Case {
        const char* name;
        const char* word;  // null: refused
    };
    const Case cases[] = {
        {"scene.c", "scene.c"},          {"dir/a b.bmp", "dir/a\\ b.bmp"}, {"tab\there", "tab\\\there"},
        {"#1.cel", "\\#1.cel"},          {"$x.bmp", "$$x.bmp"},            {"..\\win.bmp", "..\\win.bmp"},
        {"line\nfeed.bmp", nullptr},     {"bell\x07.bmp", nullptr},        {"del\x7f.bmp", nullptr},
        {"", nullptr},                   {"a:b.BMP", "a\\:b.BMP"},        {"a;b.BMP", nullptr},
    };
    for (const Case& c : cases) {
        std::string word;
        EXPECT_EQ(vorla::makeWord(c.name, word), c.word != nullptr) << c.name;
        if (c.word != nullptr) {
            EXPECT_EQ(word, c.word) << c.name;
        }
    }
}

TEST(MakeRule, OneRuleAndAnEmptyRulePerTexture) {
    std::string unnamed;
    bool written = false;
    const std::string text = testutil::captureWriter([&](vorla::TextWriter& w) {
        written = vorla::writeMakeRule(w, "out/l 1.c", "l1.3ds", {"CRATE.BMP", "tex/wall.cel"}, unnamed);
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(text, "out/l\\ 1.c: l1.3ds CRATE.BMP tex/wall.cel\n\nCRATE.BMP:\n\ntex/wall.cel:\n");
    EXPECT_EQ(testutil::captureWriter([&](vorla::TextWriter& w) {
                  written = vorla::writeMakeRule(w, "a.c", "a.3ds", {}, unnamed);
              }),
              "a.c: a.3ds\n");
    EXPECT_TRUE(written);
    // A name make cannot read: nothing is written, and the name is given back.
    EXPECT_EQ(testutil::captureWriter([&](vorla::TextWriter& w) {
                  written = vorla::writeMakeRule(w, "a.c", "a.3ds", {"ok.bmp", "bad\n.bmp"}, unnamed);
              }),
              "");
    EXPECT_FALSE(written);
    EXPECT_EQ(unnamed, "bad\n.bmp");
}

class Depfile : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace scene;
        // Two materials of one texture, one named in another case than the
        // file has, a texture of a kind no reader converts, and a CEL image
        // beside the scene in a directory of its own.
        const Chunk box = meshObject("Box", fixtures::boxVertices(20), fixtures::boxFaces());
        ASSERT_EQ(std::system(("mkdir '" + dir_.file("scenes") + "'").c_str()), 0);
        scene::writeFile(dir_.file("scenes/level.3ds"),
                         fixtures::wrap({material("Wood", "crate.bmp"), material("Oak", "Crate.Bmp"),
                                         material("Sky", "sky.gif"), material("Stone", "stone.cel"), box}));
        scene::writeFile(dir_.file("crate.bmp"), fixtures::checkerBmp(4, 4));
        scene::writeFile(dir_.file("scenes/STONE.CEL"), fixtures::spreadCel(4, 4));
    }
    testutil::RunResult run(const std::vector<std::string>& args) {
        return testutil::runProcess(testutil::vorlaBinary(), args, dir_.path());
    }
    testutil::TempDir dir_;
};

TEST_F(Depfile, NamesTheTexturesAsTheRunOpenedThem) {
    for (const char* profile : {"", "-g:f3dex2"}) {
        SCOPED_TRACE(profile);
        std::vector<std::string> args{"-M:level.d", "scenes/level.3ds", "level.c"};
        if (*profile != '\0') args.insert(args.begin(), profile);
        const testutil::RunResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_NE(r.console.find("\nDEST:[level.c]\nDepfile:[level.d]\n"), std::string::npos) << r.console;
        // crate.bmp once (found in the current directory, under its own
        // name), the CEL image as the upper-cased name beside the scene; the
        // GIF was never opened.
        EXPECT_EQ(readFile(dir_.file("level.d")),
                  "level.c: scenes/level.3ds crate.bmp scenes/STONE.CEL\n\ncrate.bmp:\n\nscenes/STONE.CEL:\n");
    }
}

TEST_F(Depfile, OnlyAfterACompleteConversionAndNeverAnotherFileOfTheRun) {
    testutil::writeText(dir_.file("old.d"), "old\n");
    ASSERT_EQ(std::remove(dir_.file("crate.bmp").c_str()), 0);
    const testutil::RunResult failed = run({"scenes/level.3ds", "-M:old.d", "level.c"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(readFile(dir_.file("old.d")), "old\n");
    const testutil::RunResult noDir = run({"scenes/level.3ds", "-M:no/dir/x.d", "fresh.c"});
    EXPECT_EQ(noDir.status, 1);
    EXPECT_NE(noDir.console.find("\nError \"no/dir/x.d\" can't be created\n"), std::string::npos) << noDir.console;
    EXPECT_FALSE(testutil::fileExists(dir_.file("fresh.c")));
    for (const std::string& depfile : {std::string("scenes/level.3ds"), std::string("level.c"), std::string("level.h"),
                                       std::string("level.png")}) {
        SCOPED_TRACE(depfile);
        const testutil::RunResult r =
            run({"scenes/level.3ds", "-d:level.h", "-v:level.png", "-M:" + depfile, "level.c"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.console.find("\nError: the dependency file is the source, the destination, the header or the "
                                 "preview file\n"),
                  std::string::npos)
            << r.console;
    }
    EXPECT_EQ(run({"scenes/level.3ds", "-M:", "level.c"}).status, 2);  // a syntax error
}

// make itself reads the rule of a texture whose name holds a ':' (escaped)
// and converts the scene again when the texture changes; a name with a ';'
// (make takes the rest of the line for a recipe whatever stands before it)
// is refused and leaves the old dependency file.
TEST(DepfileInMake, NamesWithAColonOrASemicolon) {
    std::string version;
    if (generated::shell("make --version", version) != 0) GTEST_SKIP() << "no make";
    using namespace scene;
    testutil::TempDir dir;
    const auto writeScene = [&](const std::string& texture) {
        const Chunk box = meshObject("Box", fixtures::boxVertices(20), fixtures::boxFaces());
        ASSERT_TRUE(scene::writeFile(dir.file("s.3ds"), fixtures::wrap({material("Wood", texture), box})));
        ASSERT_TRUE(scene::writeFile(dir.file(texture), fixtures::checkerBmp(4, 4)));
    };
    testutil::writeText(dir.file("Makefile"), "s.c: s.3ds\n\t@echo converting\n-include s.d\n");
    writeScene("a:b.BMP");
    const testutil::RunResult r = testutil::runProcess(testutil::vorlaBinary(), {"-q", "-M:s.d", "s.3ds", "s.c"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(readFile(dir.file("s.d")), "s.c: s.3ds a\\:b.BMP\n\na\\:b.BMP:\n");
    std::string made;
    EXPECT_EQ(generated::shell("make -C '" + dir.path() + "' -s s.c 2>&1", made), 0) << made;
    EXPECT_EQ(made, "") << "s.c is newer than the scene and the texture";
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const char* name : {"s.3ds", "s.c"}) ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(name).c_str(), hourAgo, 0), 0);
    EXPECT_EQ(generated::shell("make -C '" + dir.path() + "' -s s.c 2>&1", made), 0) << made;
    EXPECT_EQ(made, "converting\n");
    ASSERT_EQ(std::remove(dir.file("a:b.BMP").c_str()), 0);
    EXPECT_EQ(generated::shell("make -C '" + dir.path() + "' -s s.c 2>&1", made), 0) << made;

    writeScene("a;b.BMP");
    const testutil::RunResult refused =
        testutil::runProcess(testutil::vorlaBinary(), {"-q", "-M:s.d", "s.3ds", "s.c"}, dir.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.console.find("\nError: \"a;b.BMP\" cannot stand in a make rule\n"), std::string::npos)
        << refused.console;
    EXPECT_EQ(readFile(dir.file("s.d")), "s.c: s.3ds a\\:b.BMP\n\na\\:b.BMP:\n");
    EXPECT_EQ(generated::shell("make -C '" + dir.path() + "' -s s.c 2>&1", made), 0) << made;
}

}  // namespace
