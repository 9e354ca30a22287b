// Draws a converted scene in a Nintendo 64 emulator and compares the picture
// with the converter's own preview (-v).
//
// The emulator tool lives beside the project, in ../shared/emu of the source
// tree: its render.sh builds a cartridge image around the C file, runs it in
// mupen64plus under Xvfb, and with --preview prints ImageMagick's RMSE of the
// two pictures and the number of pixels that differ by more than 10 %. Where
// the tool or one of the programs it runs is missing (a clone of the project
// used on its own), a comparison test is skipped with the reason:
//
//     TEST(EmulatorScene, Example) {
//         VORLA_SKIP_WITHOUT_EMULATOR();
//         testutil::TempDir dir;
//         const emu::Comparison c = emu::convertAndCompare(dir, scenePath, {"-g:f3dex"}, {});
//         emu::expectMatching(c, "example f3dex");
//     }
//
// Each run works in its own temporary directory, so the tests run in
// parallel (the tool itself picks a free X display for each run).
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_util.h"

namespace emu {

// The tool's folder: ../shared/emu beside the source tree, unless
// VORLA_EMU_DIR names another one.
inline std::string toolDir() {
    if (const char* dir = std::getenv("VORLA_EMU_DIR"); dir != nullptr && *dir != '\0') return dir;
    return testutil::sourceDir() + "/../shared/emu";
}

// True when `command` (a fixed text of this file) exits with status 0 under sh.
inline bool shellSucceeds(const std::string& command) {
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

// Why the emulator cannot be run here, or "" when it can: the tool's script
// and headers, and each program it runs. Worked out once per test process.
inline const std::string& missingReason() {
    static const std::string reason = [] {
        const std::string dir = toolDir();
        if (!testutil::fileExists(dir + "/render.sh") || !testutil::fileExists(dir + "/include/PR/gbi.h")) {
            return "the emulator tool is not there (no " + dir + "/render.sh or its include/PR/gbi.h)";
        }
        struct Need {
            const char* what;
            const char* probe;
        };
        static const Need needs[] = {
            {"mupen64plus (package mupen64plus-ui-console)",
             "command -v mupen64plus || dpkg -L mupen64plus-ui-console | grep -q '/mupen64plus$'"},
            {"the high-level RSP plugin (package mupen64plus-rsp-hle)",
             "ls /usr/lib/*/mupen64plus/mupen64plus-rsp-hle.so || ls /usr/lib/mupen64plus/mupen64plus-rsp-hle.so"},
            {"the Rice video plugin (package mupen64plus-video-rice)",
             "ls /usr/lib/*/mupen64plus/mupen64plus-video-rice.so || ls /usr/lib/mupen64plus/mupen64plus-video-rice.so"},
            {"xvfb-run (package xvfb)", "command -v xvfb-run"},
            {"ImageMagick's convert and compare (package imagemagick)", "command -v convert && command -v compare"},
            {"python3", "command -v python3"},
            {"the MIPS binutils (package binutils-mips-linux-gnu)",
             "command -v mips-linux-gnu-ld && command -v mips-linux-gnu-objcopy && command -v mips-linux-gnu-nm"},
            {"a MIPS compiler (gcc-mips-linux-gnu or clang)", "command -v mips-linux-gnu-gcc || command -v clang"},
        };
        for (const Need& need : needs) {
            if (!shellSucceeds(need.probe)) return std::string("the emulator cannot run: ") + need.what + " is not installed";
        }
        return std::string();
    }();
    return reason;
}

#define VORLA_SKIP_WITHOUT_EMULATOR()                                                          \
    do {                                                                                        \
        if (!::emu::missingReason().empty()) GTEST_SKIP() << ::emu::missingReason();            \
    } while (0)

// How render.sh draws the file. An empty ucode is taken from the options the
// scene was converted with (-g:NAME; f3dex2 for a file written without -g).
//
// The pictures are compared at the console's own 320 x 240 unless a test
// asks for another size: the emulator draws into a 320 x 240 colour image,
// so at any other size its picture is scaled and every edge and texel border
// lands up to a pixel away from the preview's.
struct RenderOptions {
    std::string ucode;
    int width = 320, height = 240;  // the preview's -v size and render.sh's --res
    bool waypoints = false;    // --waypoints: the calls' crosses as the preview draws them
    std::string wayOrder;      // --way-order xzy|xyz; empty: as the options write the calls
    std::vector<std::string> extra;  // any other options of render.sh
};

struct Comparison {
    bool ran = false;       // the conversion and the emulator both worked, and the figures were read
    std::string failure;    // why not, when !ran
    int status = -1;        // the conversion's exit status
    double rmse = 1;        // 0..1
    long offPixels = 0;     // pixels differing by more than 10 %
    long pixels = 0;        // in the picture
    std::string log;        // render.sh's standard output
    std::string sidePicture;  // preview | emulator, while the directory lives
    std::string previewPicture, emulatorPicture;  // the two pictures compared

    double offFraction() const { return pixels > 0 ? static_cast<double>(offPixels) / static_cast<double>(pixels) : 1; }
};

// What two pictures of one scene measure when they match: the limits a test
// compares with.
struct Limits {
    double rmse;
    double offFraction;
};

// Matching pictures. Measured with Rice at 320 x 240 on the example scene
// and the fixture scenes with every profile, mirrored and with waypoints,
// each texel format, the texture modes and the smoothing groups
// (tests/emulator_test.cpp, 2026-12, 188 comparisons): an RMSE of at most
// 0.026 and at most 1.08 % of the pixels off by more than 10 %, at edges and
// texel borders (the two rasterisers round a few edge pixels differently,
// Rice leaves the top row black) and in the light's rounding. A picture with
// one object in the wrong colour or with holes measures far more, as a
// preview broken on purpose showed: the example with its textures left out,
// 0.077 and 5.0 %; a textured box with holes at its texels of alpha 0 under
// the opaque mode, 0.109 and 17.7 %; the all-zero placeholder texture drawn
// as holes, 0.060 and 31 %; I8 texels taken as their own alpha under a
// translucent material, 0.098 and 17.8 %; a 50 % transparent textured
// material drawn at its texels' full alpha, 0.040-0.060 and 6.0-16.8 %;
// normals read with a component
// swapped, 0.068-0.075 and 10.2-10.4 %. The subtlest fault found, texels of
// alpha 96 and 160 drawn whole instead of blended, measured 0.020-0.028 and
// 2.3-4.2 %: the RMSE alone would pass it, the share of pixels off does not.
// The limits sit between, nearer the matching pictures.
constexpr Limits kMatching{0.035, 0.02};

inline bool agrees(const Comparison& c, const Limits& limits) {
    return c.ran && c.rmse <= limits.rmse && c.offFraction() <= limits.offFraction;
}

inline std::string describe(const Comparison& c) {
    if (!c.ran) return "no comparison: " + c.failure + "\n" + c.log;
    char text[200];
    std::snprintf(text, sizeof text, "RMSE %.4f, %ld of %ld pixels (%.2f %%) off by more than 10 %%", c.rmse, c.offPixels,
                  c.pixels, 100.0 * c.offFraction());
    return text + std::string("\n") + c.log;
}

// Checks that the comparison ran and that the pictures match, and prints
// the figures it measured in a line of the test's output, "emulator
// figures: WHAT: RMSE 0.0113, 0.75 % of pixels off by more than 10 %" (ctest
// keeps it in Testing/Temporary/LastTest.log, passed or not), and in the
// test's XML record, so the margins can be read from any run.
inline void expectMatching(const Comparison& c, const std::string& what, const Limits& limits = kMatching) {
    ASSERT_TRUE(c.ran) << what << ": " << describe(c);
    std::printf("emulator figures: %s: RMSE %.4f, %.2f %% of pixels off by more than 10 %%\n", what.c_str(), c.rmse,
                100.0 * c.offFraction());
    std::fflush(stdout);
    ::testing::Test::RecordProperty("rmse", std::to_string(c.rmse));
    ::testing::Test::RecordProperty("off_fraction", std::to_string(c.offFraction()));
    EXPECT_TRUE(agrees(c, limits)) << what << ": " << describe(c) << "(side by side: " << c.sidePicture << ")";
}

// Reads "RMSE 1900.06 (0.0289931); pixels differing by more than 10%: 6392 of
// 307200" off render.sh's output.
inline bool parseFigures(const std::string& log, Comparison& c) {
    const std::size_t at = log.find("; RMSE ");
    if (at == std::string::npos) return false;
    const std::size_t open = log.find('(', at);
    const std::size_t off = log.find("more than 10%: ", at);
    if (open == std::string::npos || off == std::string::npos) return false;
    double rmse = 0;
    long differing = 0, total = 0;
    if (std::sscanf(log.c_str() + open, "(%lf)", &rmse) != 1) return false;
    if (std::sscanf(log.c_str() + off, "more than 10%%: %ld of %ld", &differing, &total) != 2) return false;
    if (!(rmse >= 0 && rmse <= 1) || total <= 0 || differing < 0 || differing > total) return false;
    c.rmse = rmse;
    c.offPixels = differing;
    c.pixels = total;
    return true;
}

// True when `options` ask for batched lists (-g:NAME).
inline bool batchedOptions(const std::vector<std::string>& options) {
    for (const std::string& o : options) {
        if (o.size() > 3 && o[0] == '-' && (o[1] == 'g' || o[1] == 'G') && o[2] == ':') return true;
    }
    return false;
}

// The microcode a file converted with `options` was written for.
inline std::string ucodeOf(const std::vector<std::string>& options) {
    std::string ucode = "f3dex2";
    for (const std::string& o : options) {
        if (o.size() > 3 && (o[0] == '-') && (o[1] == 'g' || o[1] == 'G') && o[2] == ':') ucode = o.substr(3);
    }
    for (char& ch : ucode) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return ucode;
}

// With VORLA_EMU_KEEP naming a directory, the C file and the pictures of a
// comparison are copied into a folder of it named after the running test
// (the temporary directory goes when the test ends), to look at by hand.
inline void keepPictures(const testutil::TempDir& dir, const std::string& cFile) {
    const char* keep = std::getenv("VORLA_EMU_KEEP");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (keep == nullptr || *keep == '\0' || test == nullptr) return;
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& ch : name) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '_';
        if (!plain) ch = '_';
    }
    // The folder's name is made of the characters above only; the keep
    // directory is the caller's own and passed as an argument, not as text
    // of a shell command.
    const std::string target = std::string(keep) + "/" + name;
    // A second comparison in the same test goes to NAME-2, and so on.
    std::vector<std::string> args{"-c",
                                  "t=\"$0\"; n=1; while [ -e \"$t\" ]; do n=$((n + 1)); t=\"$0-$n\"; done; "
                                  "mkdir -p \"$t\" && cp -f \"$1\" *.png \"$t\"/",
                                  target, cFile};
    (void)testutil::runProcess("/bin/sh", args, dir.path(), 30);
}

// Runs render.sh on dir/cFile beside the preview dir/previewPng.
inline Comparison compareFiles(const testutil::TempDir& dir, const std::string& cFile, const std::string& previewPng,
                               const RenderOptions& render) {
    Comparison c;
    std::vector<std::string> args{toolDir() + "/render.sh", cFile, "emu.png", "--preview", previewPng,
                                  "--ucode", render.ucode.empty() ? "f3dex2" : render.ucode,
                                  "--res", std::to_string(render.width) + "x" + std::to_string(render.height),
                                  // Rice builds mip maps of its own and minifies through them, where
                                  // the console samples the one texture loaded, point by point.
                                  "--set", "Video-Rice[Mipmapping]=0"};
    if (render.waypoints) args.push_back("--waypoints");
    if (!render.wayOrder.empty()) {
        args.push_back("--way-order");
        args.push_back(render.wayOrder);
    }
    args.insert(args.end(), render.extra.begin(), render.extra.end());
    // Xvfb may fail to start when many runs pick a display at once: one more try.
    for (int attempt = 0; attempt < 2 && !c.ran; ++attempt) {
        const testutil::RunResult run = testutil::runProcess("/bin/bash", args, dir.path(), 240);
        c.log = run.console;
        if (run.status != 0) {
            c.failure = "render.sh ended with status " + std::to_string(run.status);
        } else if (!parseFigures(run.console, c)) {
            c.failure = "render.sh printed no RMSE and pixel count";
        } else {
            c.ran = true;
        }
    }
    c.sidePicture = dir.file("emu-side.png");
    c.previewPicture = dir.path() + "/" + previewPng;
    c.emulatorPicture = dir.file("emu.png");
    keepPictures(dir, cFile);
    return c;
}

// Converts the scene at scenePath (a file the test has written into dir, or
// any other) with options and -v:dir/preview.png into dir/scene.c, then
// compares the emulator's picture of it with the preview.
inline Comparison convertAndCompare(const testutil::TempDir& dir, const std::string& scenePath,
                                    std::vector<std::string> options, RenderOptions render) {
    if (render.ucode.empty()) render.ucode = ucodeOf(options);
    // With -g a waypoint call passes x, y, z; without it x, z, y.
    if (render.wayOrder.empty()) render.wayOrder = batchedOptions(options) ? "xyz" : "xzy";
    options.push_back("-q");
    options.push_back("-v:" + dir.file("preview.png") + "," + std::to_string(render.width) + "x" +
                      std::to_string(render.height));
    options.push_back(scenePath);
    options.push_back(dir.file("scene.c"));
    const testutil::RunResult run = testutil::runInProcess(options);
    if (run.status != 0) {
        Comparison c;
        c.status = run.status;
        c.failure = "the conversion ended with status " + std::to_string(run.status) + ": " + run.console;
        return c;
    }
    Comparison c = compareFiles(dir, "scene.c", "preview.png", render);
    c.status = run.status;
    return c;
}

// A PNG file as 8-bit RGB, row 0 at the top; empty when it cannot be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

inline Picture readPicture(const std::string& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return p;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb = std::move(rgb);
    return p;
}

struct Point {
    double x = 0, y = 0;
};

// The centres of the groups of touching pixels (8 neighbours) whose colour
// is within `tolerance` of one of `colours` in each channel, of at least
// minPixels pixels: where crosses of those colours are drawn.
inline std::vector<Point> markCentres(const Picture& p, const std::vector<std::array<int, 3>>& colours, int tolerance,
                                      int minPixels) {
    const std::size_t n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    std::vector<char> marked(n, 0);
    for (std::size_t i = 0; i < n && i * 3 + 2 < p.rgb.size(); ++i) {
        for (const auto& c : colours) {
            bool near = true;
            for (int k = 0; k < 3; ++k) near = near && std::abs(int{p.rgb[i * 3 + k]} - c[k]) <= tolerance;
            if (near) marked[i] = 1;
        }
    }
    std::vector<Point> centres;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < n; ++start) {
        if (marked[start] != 1) continue;
        double sx = 0, sy = 0;
        int count = 0;
        stack.assign(1, start);
        marked[start] = 2;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(i % static_cast<std::size_t>(p.width));
            const int y = static_cast<int>(i / static_cast<std::size_t>(p.width));
            sx += x;
            sy += y;
            ++count;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                    const std::size_t j = static_cast<std::size_t>(ny) * static_cast<std::size_t>(p.width) +
                                          static_cast<std::size_t>(nx);
                    if (marked[j] == 1) {
                        marked[j] = 2;
                        stack.push_back(j);
                    }
                }
            }
        }
        if (count >= minPixels) centres.push_back(Point{sx / count, sy / count});
    }
    return centres;
}

}  // namespace emu
