// The banner highlight over the text screen model, and the banner's colour.
#include <gtest/gtest.h>

#include <string>

#include "cli/screen.h"
#include "scene_builder.h"
#include "test_util.h"

using vorla::TextScreen;

namespace {

// The attributes of cells first..first+count-1 as a list of foregrounds.
std::string foregrounds(const TextScreen& s, int first, int count) {
    std::string out;
    for (int c = first; c < first + count; ++c) out += std::to_string(s.attribute[c] & 15) + " ";
    return out;
}

TEST(BannerHighlight, RecoloursEveryOccurrenceAndNothingElse) {
    TextScreen s;
    s.print(0, "VORLA'0.1 and vorla and VORLA");
    s.print(78, "VORLA");        // runs on across the row end
    s.print(160, "VORLAVORLA");  // twice in a row
    for (int c = 0; c < TextScreen::kCells; ++c) s.attribute[c] = 0x17;  // blue background
    s.attribute[1] = 0x9F;  // bright background bit, white text
    TextScreen before = s;
    highlightOnScreen(s, "VORLA");
    EXPECT_EQ(foregrounds(s, 0, 5), "5 13 5 13 5 ");
    EXPECT_EQ(s.attribute[1], 0x9D);  // background and bright bits kept
    EXPECT_EQ(foregrounds(s, 14, 5), "7 7 7 7 7 ");  // lower case left alone
    EXPECT_EQ(foregrounds(s, 24, 5), "5 13 5 13 5 ");
    EXPECT_EQ(foregrounds(s, 78, 5), "5 13 5 13 5 ");
    EXPECT_EQ(foregrounds(s, 160, 10), "5 13 5 13 5 5 13 5 13 5 ");
    int changed = 0;
    for (int c = 0; c < TextScreen::kCells; ++c) {
        EXPECT_EQ(s.character[c], before.character[c]);
        EXPECT_EQ(s.attribute[c] & 0xF0, before.attribute[c] & 0xF0);
        if (s.attribute[c] != before.attribute[c]) ++changed;
    }
    EXPECT_EQ(changed, 5 * 5);
    TextScreen again = s;
    highlightOnScreen(again, "VORLA");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(again.attribute), TextScreen::kCells),
              std::string(reinterpret_cast<char*>(s.attribute), TextScreen::kCells));
}

TEST(BannerHighlight, OverlappingAndScreenEnd) {
    TextScreen s;
    s.print(0, "AAA");
    highlightOnScreen(s, "AA");
    // Starts at 0 and at 1 both match; cell 1 is recoloured twice.
    EXPECT_EQ(foregrounds(s, 0, 4), "5 5 13 7 ");

    TextScreen end;
    end.print(TextScreen::kCells - 5, "VORLA");
    end.print(TextScreen::kCells - 13, "VORLA");
    end.character[TextScreen::kCells - 1] = 'V';
    end.character[TextScreen::kCells - 2] = ' ';
    end.print(TextScreen::kCells - 3, "VO");  // cut off by the screen's end
    highlightOnScreen(end, "VORLA");
    EXPECT_EQ(foregrounds(end, TextScreen::kCells - 13, 5), "5 13 5 13 5 ");
    EXPECT_EQ(foregrounds(end, TextScreen::kCells - 3, 3), "7 7 7 ");
}

TEST(BannerHighlight, AnsiColoursOnlyOnATerminal) {
    testutil::TempDir dir;
    const std::string scenePath = dir.file("in.3ds");
    scene::writeFile(scenePath, scene::mainChunk({}).bytes());
    vorla::RunSettings colour;
    colour.colourBanner = true;
    const testutil::RunResult coloured = testutil::runInProcess({}, colour);
    EXPECT_EQ(coloured.console.substr(0, coloured.console.find('\n')),
              "\x1b[35mV\x1b[95mO\x1b[35mR\x1b[95mL\x1b[35mA\x1b[39m'0.1 3ds to N64 display list converter");
    const testutil::RunResult plain = testutil::runInProcess({scenePath, dir.file("out.c")});
    EXPECT_EQ(plain.console.find('\x1b'), std::string::npos);
    // As a process writing into a pipe, no escape byte either.
    const testutil::RunResult process = testutil::runProcess(testutil::vorlaBinary(), {"in.3ds", "out.c"}, dir.path());
    EXPECT_EQ(process.status, 0);
    EXPECT_EQ(process.console.find('\x1b'), std::string::npos);
    EXPECT_EQ(process.console.substr(0, 10), "VORLA'0.1 ");
}

}  // namespace
