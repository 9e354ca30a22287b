// The C file writer: the names it is made with, and where each declaration
// goes with and without the header of -d.
#include <gtest/gtest.h>

#include <string>

#include "emit/c_file.h"
#include "emit/waypoint_text.h"
#include "test_util.h"

namespace {

using vorla::CFileWriter;

// Writes through a CFileWriter into two captured streams; returns the C
// file's text and the header's, joined by "|".
template <typename Body>
std::string written(const char* prefix, const char* destination, bool header, Body body) {
    std::string declarations;
    const std::string c = testutil::captureWriter([&](vorla::TextWriter& out) {
        declarations = testutil::captureWriter([&](vorla::TextWriter& decl) {
            CFileWriter file(out, header ? &decl : nullptr, prefix, destination);
            body(file);
        });
    });
    return c + "|" + declarations;
}

TEST(CFileWriter, NamesAreMadeOnceFromThePrefixAndTheDestination) {
    const std::string long40(40, 'p');
    const struct {
        const char* prefix;
        const char* destination;
        std::string kept;
        std::string base;
    } cases[] = {
        {"lvl_", "maps/Level-1.c", "lvl_", "Level_1"},
        {"", nullptr, "", ""},
        {long40.c_str(), "a_very_long_output_name.c", std::string(32, 'p'), "a_very_long_outp"},
        {nullptr, "x.y.c", "", "x"},
    };
    for (const auto& c : cases) {
        vorla::TextWriter out;
        const CFileWriter file(out, nullptr, c.prefix, c.destination);
        EXPECT_EQ(std::string(file.prefix()), c.kept) << c.base;
        EXPECT_EQ(std::string(file.baseName()), c.base) << c.base;
    }
    // The game form keeps the whole name; the default one says it cut it.
    vorla::TextWriter out;
    const CFileWriter cut(out, nullptr, "", "a_very_long_output_name.c");
    EXPECT_TRUE(cut.baseNameCut());
    const CFileWriter whole(out, nullptr, "", "a_very_long_output_name.c", vorla::kWholeOutputBaseNameMax);
    EXPECT_EQ(std::string(whole.baseName()), "a_very_long_output_name");
    EXPECT_FALSE(whole.baseNameCut());
}

TEST(CFileWriter, DeclarationsGoToTheHeaderAloneAndSharedLinesToBoth) {
    auto body = [](CFileWriter& file) {
        file.declareArray("Gfx", "Wtx_", file.baseName(), "_dl");
        file.declarePosition("Box");
        file.declareWaypointFunction("lvl_scene");
        file.writeSharedDeclaration("extern void Way_DOOR(int x,int y,int z);\n");
    };
    EXPECT_EQ(written("lvl_", "scene.c", true, body),
              "extern void Way_DOOR(int x,int y,int z);\n|"
              "extern Gfx Wtx_lvl_scene_dl[];\nextern short Pos_lvl_Box[3];\nextern void Way_lvl_scene(void);\n"
              "extern void Way_DOOR(int x,int y,int z);\n");
    EXPECT_EQ(written("lvl_", "scene.c", false, body), "extern void Way_DOOR(int x,int y,int z);\n|");
}

}  // namespace
