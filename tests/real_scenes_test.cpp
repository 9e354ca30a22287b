// Scenes written by real modelling tools, from Debian's assimp-testmodels
// package: every one converts, with and without -t, or fails only for the
// reasons the converter states. The test skips when the package is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <vector>

#include "generated_c.h"
#include "test_util.h"

namespace {

std::vector<std::string> packagedScenes() {
    std::vector<std::string> scenes;
    if (std::FILE* list = ::popen("dpkg -L assimp-testmodels 2>/dev/null", "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, list) != nullptr) {
            std::string path(line);
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
            if (path.size() > 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".3ds") == 0 &&
                testutil::fileExists(path)) {
                scenes.push_back(path);
            }
        }
        ::pclose(list);
    }
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

std::string directoryOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// True when a file of that name, in any case, lies in the directory.
bool presentIgnoringCase(const std::string& directory, const std::string& name) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) found = found || ::strcasecmp(e->d_name, name.c_str()) == 0;
    ::closedir(dir);
    return found;
}

// The names in the "Error "X" can't be located" lines of a console text.
std::vector<std::string> unlocatedImages(const std::string& console) {
    std::vector<std::string> names;
    const std::string head = "\nError \"", tail = "\" can't be located\n";
    for (std::size_t at = console.find(head); at != std::string::npos; at = console.find(head, at + 1)) {
        const std::size_t end = console.find(tail, at + head.size());
        if (end != std::string::npos) names.push_back(console.substr(at + head.size(), end - at - head.size()));
    }
    return names;
}

TEST(RealScenes, EveryPackagedSceneConverts) {
    const std::vector<std::string> scenes = packagedScenes();
    if (scenes.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    int converted = 0;
    // Without -t and with it: the package's textures are PNG and JPEG files,
    // which -t decodes.
    for (const bool modern : {false, true}) {
        for (const std::string& scene : scenes) {
            SCOPED_TRACE(modern ? "with -t" : "without -t");
            testutil::TempDir dir;
            std::vector<std::string> args{scene, "scene.c"};
            if (modern) args.push_back("-t");
            const testutil::RunResult r = testutil::runProcess(testutil::vorlaBinary(), args, dir.path());
            const std::string bytes = testutil::readFile(scene);
            if (bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'M') {
                // Not a scene file at all (the package's deliberately invalid ones).
                EXPECT_EQ(r.status, 2) << scene;
                EXPECT_NE(r.console.find("\nHey, that ain't no 3ds file!!\n"), std::string::npos) << scene;
                continue;
            }
            const std::vector<std::string> missing = unlocatedImages(r.console);
            if (!missing.empty()) {
                // A texture the package does not ship: the run stops with its message.
                EXPECT_EQ(missing.size(), 1u) << scene;
                EXPECT_FALSE(presentIgnoringCase(directoryOf(scene), missing[0])) << scene << ": " << missing[0];
                EXPECT_EQ(r.status, 1) << scene;
                const std::string error = "\n\n***Encountered an ERROR***\n";
                EXPECT_EQ(r.console.substr(r.console.size() - std::min(r.console.size(), error.size())), error) << scene;
                continue;
            }
            EXPECT_EQ(r.status, 0) << scene << "\n" << r.console;
            if (modern) {
                EXPECT_EQ(r.console.find("is not a CEL or BMP image"), std::string::npos) << scene;
            }
            const generated::File file = generated::parse(testutil::readFile(dir.file("scene.c")));
            EXPECT_TRUE(file.errors.empty()) << scene << ": " << file.errors.front();
            EXPECT_TRUE(file.otherLines.empty()) << scene << ": " << file.otherLines.front();
            std::string diagnostics;
            EXPECT_EQ(generated::compileWhole(dir.file("scene.c"), file, diagnostics), 0) << scene << "\n" << diagnostics;
            // The scene list draws every object list of the file once, in order.
            const generated::SceneReplay replay = generated::replaySceneList(file, "Wtx_scene_dl");
            EXPECT_TRUE(replay.errors.empty()) << scene << ": " << replay.errors.front();
            std::vector<std::string> drawn, lists;
            for (const generated::Draw& d : replay.draws) drawn.push_back(d.list);
            for (const std::string& l : file.displayListOrder) {
                if (l.compare(0, 4, "Vtx_") == 0) lists.push_back(l);
            }
            EXPECT_EQ(drawn, lists) << scene;
            ++converted;
        }
    }
    EXPECT_GT(converted, 0);
}

// What the package's scenes hold: textures in PNG and JPEG only, which no
// reader converts; their arrays get the blank body and the warning.
TEST(RealScenes, TexturesOfOtherKindsGetTheBlankBody) {
    const std::vector<std::string> scenes = packagedScenes();
    const auto it = std::find_if(scenes.begin(), scenes.end(), [](const std::string& s) {
        return s.size() >= 20 && s.compare(s.size() - 20, 20, "cubes_with_alpha.3DS") == 0;
    });
    if (it == scenes.end()) GTEST_SKIP() << "assimp-testmodels is not installed";
    testutil::TempDir dir;
    const testutil::RunResult r = testutil::runProcess(testutil::vorlaBinary(), {*it, "alpha.c"}, dir.path());
    EXPECT_EQ(r.status, 0);
    // A material named "01 - Default" in the scene, its texture not shipped.
    EXPECT_NE(r.console.find("Name:01___Default\nFilename:BERETTA_.JPG\n\nWarning \"BERETTA_.JPG\" is not a CEL or BMP "
                             "image\n\nHint: -t converts PNG, TGA and JPEG textures\nDim:0,0\n"),
              std::string::npos)
        << r.console;
    const std::string out = testutil::readFile(dir.file("alpha.c"));
    EXPECT_NE(out.find("unsigned short Text_01___Default[] VORLA_ALIGN8 = {\n0x0,"), std::string::npos);
}

}  // namespace
