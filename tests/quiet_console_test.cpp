// Option -q: the console keeps only the lines that warn or report an error,
// byte for byte as the normal console has them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_run.h"
#include "common/console.h"
#include "fixture_scenes.h"

namespace {

checked::Input inputOf(const fixtures::Fixture& f, bool quiet) {
    checked::Input in{f.options, f.scene, f.textureName, f.texture};
    if (quiet) in.options.push_back("-q");
    return in;
}

const fixtures::Fixture& fixtureNamed(const std::vector<fixtures::Fixture>& all, const std::string& name) {
    for (const fixtures::Fixture& f : all) {
        if (f.name == name) return f;
    }
    ADD_FAILURE() << "no fixture " << name;
    return all.front();
}

// The warning of a mesh too small for whole-number vertices.
std::string collapsed(const std::string& object, const std::string& side) {
    return "\nWarning \"" + object + "\" spans only " + side +
           " units and loses its shape in whole-number vertices; scale the scene with -s\n";
}

TEST(QuietConsole, WarningAndErrorRunsComparedWhole) {
    std::vector<fixtures::Fixture> all = fixtures::builtFixtures();
    // A face corner of 65535, past the limit, reported unsigned.
    fixtures::Fixture farCorner = fixtureNamed(all, "corner_past_limit");
    farCorner.scene = fixtures::wrap(
        {scene::meshObject("Far", fixtures::boxVertices(2), {{0, 1, 2, 7}, {0, 65535, 2, 7}})});
    struct Case {
        fixtures::Fixture fixture;
        std::string console;
        int status;
    };
    const std::string errorLine = "\n\n***Encountered an ERROR***\n";
    // Its 257 triangles of one unit are each warned about, the refused one too.
    std::string everyObjectCollapsed;
    for (int i = 0; i < 257; ++i) everyObjectCollapsed += collapsed("o" + std::to_string(i), "1.000000");
    const std::vector<Case> cases = {
        {fixtureNamed(all, "box"), "", 0},
        {fixtureNamed(all, "other_image_kind"),
         "\nWarning \"WOOD.TGA\" is not a CEL or BMP image\n\nHint: -t converts PNG, TGA and JPEG textures\n" +
             collapsed("Plank", "10.000000"),
         0},
        {fixtureNamed(all, "names"),
         collapsed("Box_01_a_b", "8.000000") + collapsed(std::string(64, 'N'), "8.000000") +
             collapsed("Box_01_a_b", "8.000000") +
             "\nWarning \"Box_01_a_b\" is a duplicate name, written as \"Box_01_a_b_2\"\n"
         "\nWarning \"LONG.BMP\" is 2x2, written as 4x4 to fit the texture memory\n",
         0},
        {fixtureNamed(all, "missing_texture"), "\nError \"GONE.BMP\" can't be located\n" + errorLine, 1},
        {fixtureNamed(all, "too_many_maps"),
         collapsed("Big", "2.000000") + "Object \"Big\" has too many MAPcoords\nMAPcoords (Vtx):1025 (MAX:1024)\n" + errorLine, 1},
        {fixtureNamed(all, "too_many_objects"), everyObjectCollapsed + "\nScene has too many objects (MAX:256)\n" + errorLine, 1},
        {farCorner, collapsed("Far", "4.000000") + "\nObject \"Far\" uses vertex 65535 (MAX:1024)\n" + errorLine, 1},
    };
    checked::Sandbox box;
    ASSERT_TRUE(box.ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.name);
        const checked::Outcome quiet = box.run(inputOf(c.fixture, true));
        EXPECT_EQ(quiet.problem, "");
        EXPECT_EQ(quiet.console, c.console);
        EXPECT_EQ(quiet.status, c.status);
        EXPECT_EQ(box.run(inputOf(c.fixture, false)).status, c.status);
    }
}

// The lines of a console that name a warning or an error, each with the
// empty lines before it: what the issue lists, as words found anywhere in
// a line rather than as the filter's line starts.
std::string reportLinesOf(const std::string& console) {
    static const char* const kWords[] = {"Warning", "Error",       "too many", "(MAX:", "can't be",
                                         "Hey,",    "Invalid Parameter", "ERROR", "CONV MEM",
                                         "Hint:"};
    std::string out;
    std::size_t blanks = 0, start = 0;
    while (start < console.size()) {
        std::size_t end = console.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = console.size();
        const std::string line = console.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            ++blanks;
            continue;
        }
        bool report = false;
        for (const char* w : kWords) report = report || line.find(w) != std::string::npos;
        if (report) out += std::string(blanks, '\n') + line + (ended ? "\n" : "");
        blanks = 0;
    }
    return out;
}

TEST(QuietConsole, IsTheNormalConsolesReportLinesOnEveryFixture) {
    checked::Sandbox box;
    ASSERT_TRUE(box.ready());
    std::size_t withReports = 0;
    for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
        SCOPED_TRACE(f.name);
        const checked::Outcome normal = box.run(inputOf(f, false));
        const checked::Outcome quiet = box.run(inputOf(f, true));
        EXPECT_EQ(quiet.problem, "");
        EXPECT_EQ(quiet.status, normal.status);
        EXPECT_EQ(quiet.output, normal.output);
        EXPECT_EQ(quiet.console, reportLinesOf(normal.console));
        if (!quiet.console.empty()) ++withReports;
    }
    EXPECT_GE(withReports, 8u);
}

// The quiet console keeps lines by the kind they are written with, not by
// their words: a trace line that names a warning goes, a warning worded in
// any way stays, each kept line with the empty lines before it.
TEST(QuietConsole, KeepsLinesByTheirKind) {
    using vorla::LineKind;
    struct Piece {
        LineKind kind;
        const char* text;
    };
    const std::vector<Piece> pieces = {
        {LineKind::trace, "VORLA'0.1 banner\n\nSRC:[a]\nDEST:[b]\n3ds size:6\nObject:\"Warning x\"\n12 Faces"},
        {LineKind::trace, " Couldn't Find Material.\n"},
        // A warning of new words, set apart by its line feed.
        {LineKind::warning, "\nCaution: \"A\" is odd\n"},
        {LineKind::trace, "Dim:4,4\n\n\nBAD MAPS:3"},
        // Its line feed ends the trace line: no empty line before it.
        {LineKind::error, "\nError: unexpected end of file\n\n\n***Encountered an ERROR***\n"},
        // A line takes the kind of the text that begins it.
        {LineKind::error, "Vertices:"},
        {LineKind::trace, "1025 (MAX:1024)\n"},
        {LineKind::trace, "Locals:"},
        {LineKind::error, " not an error line\n"},
        {LineKind::trace, "\n\n"},
        {LineKind::error, "Not enough CONV MEM (2)"},
    };
    const std::string quietText =
        "\nCaution: \"A\" is odd\n"
        "Error: unexpected end of file\n\n\n***Encountered an ERROR***\nVertices:1025 (MAX:1024)\n"
        "\n\nNot enough CONV MEM (2)";
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::string all;
        {
            vorla::TextWriter out(64);
            out.attach(file);
            vorla::Console console(out, quiet);
            for (const Piece& p : pieces) {
                vorla::report(console, p.kind, "%s", p.text);
                all += p.text;
            }
            console.flush();
            out.attach(nullptr);
        }
        std::rewind(file);
        std::string written;
        for (int c; (c = std::fgetc(file)) != EOF;) written += static_cast<char>(c);
        std::fclose(file);
        EXPECT_EQ(written, quiet ? quietText : all);
    }
}

}  // namespace
