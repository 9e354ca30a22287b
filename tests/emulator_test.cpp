// The preview against what a Nintendo 64 emulator draws from the same C file
// (tests/support/emu_compare.h): the example scene with each -g profile. Each case is a
// test of its own, so ctest runs them side by side; each is skipped with the
// reason where the emulator tool or its programs are missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "emu_compare.h"
#include "test_util.h"

namespace {

std::string profileLabel(const std::string& profile) { return profile.empty() ? "default" : profile.substr(3); }

// A fixture's options with its own -g replaced by the profile's.
std::vector<std::string> withProfile(const std::vector<std::string>& options, const std::string& profile) {
    std::vector<std::string> out;
    for (const std::string& o : options) {
        if (o.size() > 3 && o[0] == '-' && (o[1] == 'g' || o[1] == 'G') && o[2] == ':') continue;
        out.push_back(o);
    }
    if (!profile.empty()) out.push_back(profile);
    return out;
}

void expectMatching(const emu::Comparison& c, const std::string& what) {
    ASSERT_TRUE(c.ran) << what << ": " << emu::describe(c);
    // The figures go into the test's output and its XML record, where the
    // margins can be read from a run.
    std::printf("%s: RMSE %.4f, %.2f %% of pixels off by more than 10 %%\n", what.c_str(), c.rmse,
                100.0 * c.offFraction());
    ::testing::Test::RecordProperty("rmse", std::to_string(c.rmse));
    ::testing::Test::RecordProperty("off_fraction", std::to_string(c.offFraction()));
    EXPECT_TRUE(emu::agrees(c, emu::kMatching)) << what << ": " << emu::describe(c) << "(side by side: " << c.sidePicture
                                                << ")";
}

// --- the example scene ---------------------------------------------------

class EmulatorExample : public ::testing::TestWithParam<std::string> {};

TEST_P(EmulatorExample, MatchesPreview) {
    VORLA_SKIP_WITHOUT_EMULATOR();
    testutil::TempDir dir;
    const std::vector<std::string> options = withProfile({"-r"}, GetParam());
    const emu::Comparison c =
        emu::convertAndCompare(dir, testutil::sourceDir() + "/examples/scene.3ds", options, {});
    expectMatching(c, "example " + profileLabel(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Profiles, EmulatorExample, ::testing::Values("-g:f3d", "-g:f3dex", "-g:f3dex2"),
                         [](const auto& info) { return profileLabel(info.param); });

// --- each texel format ------------------------------------------------------

// The example's crate texture forced into each format of -f: the emulator
// reads the texels, palette and combiner the scene list sets for it.
class EmulatorFormat : public ::testing::TestWithParam<std::string> {};

TEST_P(EmulatorFormat, MatchesPreview) {
    VORLA_SKIP_WITHOUT_EMULATOR();
    testutil::TempDir dir;
    const emu::Comparison c = emu::convertAndCompare(dir, testutil::sourceDir() + "/examples/scene.3ds",
                                                     {"-r", "-g:f3dex2", "-f:" + GetParam()}, {});
    expectMatching(c, "example -f:" + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Formats, EmulatorFormat,
                         ::testing::Values("rgba16", "rgba32", "ia16", "ia8", "ia4", "i8", "i4", "ci8", "ci4"),
                         [](const auto& info) { return info.param; });

// --- the helper itself -------------------------------------------------------

TEST(EmulatorCompare, ReadsTheToolsFigures) {
    emu::Comparison c;
    ASSERT_TRUE(emu::parseFigures("render.sh: wrote emu.png (rice, f3dex2)\nrender.sh: wrote emu-side.png (preview | "
                                  "emulator); RMSE 1900.06 (0.0289931); pixels differing by more than 10%: 6392 of "
                                  "307200\n",
                                  c));
    EXPECT_DOUBLE_EQ(c.rmse, 0.0289931);
    EXPECT_EQ(c.offPixels, 6392);
    EXPECT_EQ(c.pixels, 307200);
    EXPECT_FALSE(emu::parseFigures("render.sh: wrote emu.png (rice, f3dex2)\n", c));
    EXPECT_FALSE(emu::parseFigures("; RMSE 1 (1.5); pixels differing by more than 10%: 9 of 4\n", c));
    EXPECT_EQ(emu::ucodeOf({"-r", "-G:F3D"}), "f3d");
    EXPECT_EQ(emu::ucodeOf({"-r"}), "f3dex2");
    c.ran = true;
    c.rmse = 0.02;
    c.offPixels = 10;
    c.pixels = 100;  // 10 % off: not matching
    EXPECT_FALSE(emu::agrees(c, emu::kMatching));
    c.offPixels = 1;
    EXPECT_TRUE(emu::agrees(c, emu::kMatching));
    c.rmse = 0.06;
    EXPECT_FALSE(emu::agrees(c, emu::kMatching));
}

}  // namespace
