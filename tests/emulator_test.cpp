// The preview against what a Nintendo 64 emulator draws from the same C file
// (tests/support/emu_compare.h): the example scene and the fixture scenes
// with each output profile, mirroring scales, and waypoints. Each case is a
// test of its own, so ctest runs them side by side; each is skipped with the
// reason where the emulator tool or its programs are missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>

#include "emu_compare.h"
#include "preview/render.h"
#include "fixture_scenes.h"
#include "scene_builder.h"
#include "test_util.h"

namespace {

// The profiles a file is written for: the default lists (drawn with the
// F3DEX2 block, any block draws them) and each microcode of -g.
const std::vector<std::string> kProfiles = {"", "-g:f3d", "-g:f3dex", "-g:f3dex2"};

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

// Writes the fixture's scene and texture into dir; the scene's path.
std::string writeFixture(const testutil::TempDir& dir, const fixtures::Fixture& f) {
    EXPECT_TRUE(scene::writeFile(dir.file("in.3ds"), f.scene));
    if (!f.textureName.empty()) {
        EXPECT_TRUE(scene::writeFile(dir.file(f.textureName), f.texture));
    }
    return dir.file("in.3ds");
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

INSTANTIATE_TEST_SUITE_P(Profiles, EmulatorExample, ::testing::ValuesIn(kProfiles),
                         [](const auto& info) { return profileLabel(info.param); });

// --- the fixture scenes --------------------------------------------------

struct FixtureCase {
    std::string fixture;
    std::string profile;
};

// Every fixture that converts (the others write no file to draw), with
// every profile; the many fixtures of decoded pictures (-t), which differ
// only in their texels, with the default lists and one -g profile.
std::vector<FixtureCase> fixtureCases() {
    std::vector<FixtureCase> out;
    for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
        if (f.expectedStatus != 0) continue;
        const bool decoded = std::find(f.options.begin(), f.options.end(), "-t") != f.options.end();
        for (const std::string& p : kProfiles) {
            if (!decoded || p.empty() || p == "-g:f3dex2") out.push_back({f.name, p});
        }
    }
    return out;
}

// The cases where the two pictures cannot agree, and why. They are skipped
// with the reason, so that a run shows them.
const struct {
    const char* fixture;
    const char* profile;
    const char* why;
} kNoComparison[] = {
    {"chunk_order", "", "the C file does not compile: the default list of NoVerts, a face list without a vertex list, "
                        "loads Vtx_NoVerts, which is never defined"},
    {"bad_values", "", "the default list loads Vtx_Wild[9] (a face corner past the vertex list) from an array of 4: "
                       "the preview draws nothing of a list that reads past its array, the emulator reads what "
                       "follows it"},
    {"many_objects", "", "the tool frames the box of every Vtx_tn entry, the preview the entries its triangles draw, "
                         "and these objects' arrays hold entries no face draws"},
};

class EmulatorFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(EmulatorFixture, MatchesPreview) {
    VORLA_SKIP_WITHOUT_EMULATOR();
    for (const auto& known : kNoComparison) {
        if (GetParam().fixture == known.fixture && GetParam().profile == known.profile) GTEST_SKIP() << known.why;
    }
    for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
        if (f.name != GetParam().fixture) continue;
        testutil::TempDir dir;
        const std::string path = writeFixture(dir, f);
        const emu::Comparison c = emu::convertAndCompare(dir, path, withProfile(f.options, GetParam().profile), {});
        // A fixture made for -g may be too large for the default lists.
        if (c.status == 1 && !GetParam().profile.empty()) FAIL() << emu::describe(c);
        if (c.status == 1) GTEST_SKIP() << "no C file without -g: " << c.failure;
        expectMatching(c, f.name + " " + profileLabel(GetParam().profile));
        return;
    }
    FAIL() << "no fixture " << GetParam().fixture;
}

INSTANTIATE_TEST_SUITE_P(Profiles, EmulatorFixture, ::testing::ValuesIn(fixtureCases()), [](const auto& info) {
    return info.param.fixture + "_" + profileLabel(info.param.profile);
});

// --- mirroring scales and the axis swap -----------------------------------

struct MirrorCase {
    std::string label;
    std::vector<std::string> options;
};

// A textured box and a pyramid beside it: under back-face culling a winding
// the wrong way round shows the inside faces instead of the outside ones.
scene::Bytes mirrorScene() {
    using namespace scene;
    const std::vector<V3> pyramid{{60, 0, 0}, {100, 0, 0}, {100, 0, 40}, {60, 0, 40}, {80, 50, 20}};
    const std::vector<Tri> pyramidFaces{{0, 1, 4, 7}, {1, 2, 4, 7}, {2, 3, 4, 7}, {3, 0, 4, 7}, {0, 3, 2, 7}, {0, 2, 1, 7}};
    return fixtures::wrap({material("Bricks", "brick.bmp"),
                           meshObject("Box", fixtures::boxVertices(30), fixtures::boxFaces(), fixtures::boxMaps(),
                                      {faceMaterial("Bricks", fixtures::allFaces(12))}),
                           meshObject("Pyramid", pyramid, pyramidFaces)});
}

class EmulatorMirror : public ::testing::TestWithParam<std::tuple<MirrorCase, std::string>> {};

TEST_P(EmulatorMirror, MatchesPreview) {
    VORLA_SKIP_WITHOUT_EMULATOR();
    const auto& [mirror, profile] = GetParam();
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), mirrorScene()));
    ASSERT_TRUE(scene::writeFile(dir.file("brick.bmp"), fixtures::checkerBmp(8, 8)));
    std::vector<std::string> options = mirror.options;
    if (!profile.empty()) options.push_back(profile);
    const emu::Comparison c = emu::convertAndCompare(dir, dir.file("in.3ds"), options, {});
    expectMatching(c, mirror.label + " " + profileLabel(profile));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, EmulatorMirror,
    ::testing::Combine(::testing::Values(MirrorCase{"swap", {"-r"}}, MirrorCase{"mirror_x", {"-sx:-1"}},
                                         MirrorCase{"mirror_all", {"-s:-2"}},
                                         MirrorCase{"swap_mirror_z", {"-r", "-sz:-1"}}),
                       ::testing::Values(std::string(), std::string("-g:f3dex2"))),
    [](const auto& info) { return std::get<0>(info.param).label + "_" + profileLabel(std::get<1>(info.param)); });

// --- waypoints -------------------------------------------------------------

// The waypoint fixture (a call of its own, one between meshes, one far off
// that widens the box) and the materials fixture, with the tool drawing a
// cross where each call puts its waypoint: every cross of the emulator's
// picture must have the preview's beside it, and no more or fewer. (The
// crosses are too small to move the RMSE.) A call whose arguments came out
// in another order, or a position the preview puts elsewhere, moves a cross.
class EmulatorWaypoints : public ::testing::TestWithParam<std::string> {};

TEST_P(EmulatorWaypoints, CrossesWhereThePreviewDrawsThem) {
    VORLA_SKIP_WITHOUT_EMULATOR();
    for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
        if (f.name != "waypoints" && f.name != "drawn_materials") continue;
        SCOPED_TRACE(f.name);
        testutil::TempDir dir;
        const std::string path = writeFixture(dir, f);
        emu::RenderOptions render;
        render.waypoints = true;
        const emu::Comparison c = emu::convertAndCompare(dir, path, withProfile(f.options, GetParam()), render);
        expectMatching(c, f.name + " waypoints " + profileLabel(GetParam()));

        // The tool's crosses are (255, 220, 40) as the 16-bit colour image
        // holds it; the preview's are in the colour of each type the file
        // declares (extern void Way_TYPE).
        std::vector<std::array<int, 3>> typeColours;
        const std::string text = testutil::readFile(dir.file("scene.c"));
        for (std::size_t at = text.find("extern void Way_"); at != std::string::npos;
             at = text.find("extern void Way_", at + 1)) {
            const std::size_t begin = at + 16, end = text.find('(', begin);
            const vorla::Rgb rgb = vorla::waypointColour(text.substr(begin, end - begin));
            typeColours.push_back({rgb.r, rgb.g, rgb.b});
        }
        ASSERT_FALSE(typeColours.empty());
        const std::vector<emu::Point> drawn =
            emu::markCentres(emu::readPicture(c.emulatorPicture), {{255, 220, 40}}, 12, 5);
        const std::vector<emu::Point> previewed = emu::markCentres(emu::readPicture(c.previewPicture), typeColours, 0, 5);
        // The lamp at (10, 20, 30) and the door at the origin stand close
        // enough for their crosses to touch: two groups there, one here.
        EXPECT_EQ(drawn.size(), f.name == "waypoints" ? 2u : 1u);
        EXPECT_EQ(previewed.size(), drawn.size());
        for (const emu::Point& d : drawn) {
            double nearest = 1e9;
            for (const emu::Point& p : previewed) nearest = std::min(nearest, std::hypot(p.x - d.x, p.y - d.y));
            // Both are 7-pixel crosses at 320 x 240; the tool rounds its
            // projection to whole pixels.
            EXPECT_LE(nearest, 1.5) << "the emulator's cross at " << d.x << ", " << d.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, EmulatorWaypoints, ::testing::ValuesIn(kProfiles),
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
