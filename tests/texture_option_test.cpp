// Option -t on the command line: accepted in either case with anything after
// its letter, echoed after the rotate line, and absent from the usage text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

// The echo: what follows the banner up to the usage text.
std::string echoOf(const testutil::RunResult& run) {
    const std::size_t banner = std::strlen(vorla::kBannerLine);
    const std::size_t usage = run.console.find("\nInsufficient Params:\n\n");
    if (run.console.compare(0, banner, vorla::kBannerLine) != 0 || usage == std::string::npos) return "<no echo>";
    return run.console.substr(banner, usage - banner);
}

TEST(TextureOption, ParsedAndEchoed) {
    const char* const line = "\nConvert PNG/TGA/JPG Textures";
    struct Case {
        std::vector<std::string> args;
        std::string echo;
    };
    const Case cases[] = {
        {{}, "\n"},
        {{"-t"}, std::string(line) + "\n"},
        {{"-T"}, std::string(line) + "\n"},
        {{"-tga"}, std::string(line) + "\n"},
        {{"-r", "-t"}, std::string("\nRotate Mesh (-90)") + line + "\n"},
        {{"-t", "-r"}, std::string("\nRotate Mesh (-90)") + line + "\n"},
        {{"-t", "-c", "a.3ds", "-s:2"},
         std::string("\nSRC:[a.3ds]\nAuto-Center Mode\nScale-X:2.000000\nScale-Y:2.000000\nScale-Z:2.000000") + line +
             "\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const testutil::RunResult run = testutil::runInProcess(c.args);
        EXPECT_EQ(run.status, vorla::kExitNotConverted);
        EXPECT_EQ(echoOf(run), c.echo);
        EXPECT_EQ(run.console.find("-t"), std::string::npos);  // the usage text does not list it
    }
}

}  // namespace
