// The command line, the echo and usage text, the source check, the output
// header, exit statuses and the working tables, run in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run.h"
#include "common/names.h"
#include "generated_c.h"
#include "scene_builder.h"
#include "test_util.h"

using testutil::readFile;
using testutil::runInProcess;

namespace {

// The line most runs print first. -q and --version leave it out, so the quiet and version cases
// spell out their whole console text, while the other tests put kBanner in front of what they
// expect.
const std::string kBanner = "VORLA'0.1 3ds to N64 display list converter\n";

// Each test runs in a private directory holding a minimal scene, in.3ds:
// a main chunk of length 6 and nothing else.
class CommandLine : public ::testing::Test {
protected:
    // getcwd must come before chdir, since TearDown needs the old directory. Each ASSERT ends
    // SetUp on failure, and then the test body is not run either. Later file names can be
    // relative, because the process now stands in dir_. The scene written here is six bytes: a
    // two-byte id and a four-byte length that counts itself and the id.
    void SetUp() override {
        ASSERT_EQ(::getcwd(previous_, sizeof previous_), previous_);
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        scene::writeFile("in.3ds", scene::mainChunk({}).bytes());
    }
    // Runs before the fixture's members are destroyed, so previous_ is still valid and the process
    // has left dir_ before that object goes. Without it the next test would start in this test's
    // directory.
    void TearDown() override { ASSERT_EQ(::chdir(previous_), 0); }

    // Declared ahead of any use in SetUp, which needs the path to exist. gtest builds a new
    // fixture object for each test, so files written by one test are not seen by another.
    testutil::TempDir dir_;
    // Filled by getcwd, which returns the buffer itself on success and null when the path does not
    // fit. That is why SetUp compares the result with the array.
    char previous_[4096];
};

// One run and its expected result. In HelpVersionAndQuietConsoles the console field holds the
// whole text, banner included; in the other tests it starts after the banner.
struct ArgsCase {
    std::vector<std::string> args;
    std::string console;  // everything after the banner line
    int status;
};

// Compared byte for byte, so a change to an option's help text must be made here too. Both the
// missing-file message and -h use it; each adds its own text around it, which is why it starts
// without a line feed.
const std::string kUsageOptions =
    "\tUsage: vorla [options] <mesh.3ds> <mesh.c>\n"
    "\n\toptions:-\n"
    "\t-p:NAME Prefix every generated identifier with NAME\n"
    "\t-c Center each object on the average of its vertices\n"
    "\t-s:N Scale X, Y and Z by N\n"
    "\t-sx:N Scale X by N\n"
    "\t-sy:N Scale Y by N\n"
    "\t-sz:N Scale Z by N\n"
    "\t-r Swap the Y and Z axes (3ds axes to the game's)\n"
    "\t-t Convert PNG/TGA/JPG textures too\n"
    "\t-b Go on past a texture that can't be found or read: blank, with a warning\n"
    "\t-g:f3d|f3dex|f3dex2 Batched display lists for that microcode (for a new game)\n"
    "\t-f:auto|rgba16|rgba32|ia16|ia8|ia4|i8|i4|ci8|ci4 Texel format with -g (default auto)\n"
    "\t-k[:N] With -g, read the keyframer: each object drawn through its node's matrix, posed at frame N\n"
    "\t-l, -l:bake With -g, the scene's own lights: set by the scene list, or baked into vertex colours\n"
    "\t-d:FILE.h Also write a header declaring what the C file defines\n"
    "\t-M:FILE.d Also write a make rule naming the scene and its textures\n"
    "\t-v:FILE.png[,WxH] Also write a picture of the converted scene (640x480 by default)\n"
    "\t-q Print only warnings and errors\n"
    "\t-h, --help Print this text\n"
    "\t--version Print the version\n";

// Printed once the echo is finished and conversion begins; 6 is the byte size of the fixture's
// in.3ds. Runs that stop on an argument error must not show it.
const std::string kScene6 = "3ds size:6\n";
// Ends without a line feed because each echoed setting brings its own in front. A case therefore
// appends its settings and then "\n" before kScene6, which closes the last echo line.
const std::string kInOut = "\nSRC:[in.3ds]\nDEST:[out.c]";

// Checks three things per argument list: the exact echo, the exit status and whether a C file
// appeared. Options are accepted before, between and after the file names and in either letter
// case. The echo follows a fixed order of settings, not the order of the arguments, as the case
// starting with -t shows.
TEST_F(CommandLine, ArgumentsEchoAndStatus) {
    // A few spaces before a number are skipped, as in "-sx:   .5", but 33 of them make the
    // argument a syntax error.
    const std::string spaces33(33, ' ');
    // Scales are applied from left to right and a later one overwrites an earlier one. "-s:2
    // -sx:3" gives 3, 2, 2, while "-sx:3 -s:2" gives 2, 2, 2. The echo prints the stored float, so
    // 2147483647 comes out as 2147483648.000000. The bare "-" case prints a NUL as the option
    // letter; it is added as a char because a NUL inside a literal would end the string early.
    const std::vector<ArgsCase> cases = {
        {{"in.3ds", "out.c"}, kInOut + "\n" + kScene6, 0},
        {{"-c", "in.3ds", "out.c"}, kInOut + "\nAuto-Center Mode\n" + kScene6, 0},
        {{"in.3ds", "-c", "out.c"}, kInOut + "\nAuto-Center Mode\n" + kScene6, 0},
        {{"in.3ds", "out.c", "-C"}, kInOut + "\nAuto-Center Mode\n" + kScene6, 0},
        // The names between the first and the last are warned of.
        {{"in.3ds", "other.c", "out.c"},
         kInOut + "\n\nWarning \"other.c\" is neither the first file name (the scene) nor the last (the C file); it is "
                  "ignored\n" + kScene6, 0},
        {{"in.3ds", "b.3ds", "-c", "c.c", "out.c"},
         kInOut + "\nAuto-Center Mode\n"
                  "\nWarning \"b.3ds\" is neither the first file name (the scene) nor the last (the C file); it is ignored\n"
                  "\nWarning \"c.c\" is neither the first file name (the scene) nor the last (the C file); it is ignored\n" +
             kScene6, 0},
        {{"-cat", "-rx", "in.3ds", "out.c"}, kInOut + "\nAuto-Center Mode\nRotate Mesh (-90)\n" + kScene6, 0},
        {{"-t", "in.3ds", "out.c"}, kInOut + "\nConvert PNG/TGA/JPG Textures\n" + kScene6, 0},
        {{"in.3ds", "-Tga", "-r", "out.c"},
         kInOut + "\nRotate Mesh (-90)\nConvert PNG/TGA/JPG Textures\n" + kScene6, 0},
        {{"-t", "-s:2", "-c", "-r", "-p:x", "in.3ds", "out.c"},
         kInOut + "\nPREFIX:[x]\nAuto-Center Mode\nScale-X:2.000000\nScale-Y:2.000000\nScale-Z:2.000000"
                  "\nRotate Mesh (-90)\nConvert PNG/TGA/JPG Textures\n" + kScene6, 0},
        {{"-s:2", "-sx:3", "in.3ds", "out.c"},
         kInOut + "\nScale-X:3.000000\nScale-Y:2.000000\nScale-Z:2.000000\n" + kScene6, 0},
        {{"-sx:3", "-s:2", "in.3ds", "out.c"},
         kInOut + "\nScale-X:2.000000\nScale-Y:2.000000\nScale-Z:2.000000\n" + kScene6, 0},
        {{"-S:-4", "in.3ds", "out.c"},
         kInOut + "\nScale-X:-4.000000\nScale-Y:-4.000000\nScale-Z:-4.000000\n" + kScene6, 0},
        {{"-sZ:7", "in.3ds", "out.c"}, kInOut + "\nScale-Z:7.000000\n" + kScene6, 0},
        {{"-sy:1.5", "in.3ds", "out.c"}, kInOut + "\nScale-Y:1.500000\n" + kScene6, 0},
        // A number may end with its '.'.
        {{"-s:2.", "in.3ds", "out.c"},
         kInOut + "\nScale-X:2.000000\nScale-Y:2.000000\nScale-Z:2.000000\n" + kScene6, 0},
        {{"-sx:-0.", "-sz:  -12.", "in.3ds", "out.c"}, kInOut + "\nScale-X:0.000000\nScale-Z:-12.000000\n" + kScene6, 0},
        // The header's name is echoed after the destination, cut like it.
        {{"-d:scene.h", "-c", "in.3ds", "out.c"}, kInOut + "\nHeader:[scene.h]\nAuto-Center Mode\n" + kScene6, 0},
        {{"in.3ds", "-D:a_header_name_longer_than_32_chars.h", "out.c"},
         kInOut + "\nHeader:[a_header_name_longer_than_32_cha]\n" + kScene6, 0},
        {{"-sx:   .5", "-sy:+3", "-sz:-0", "in.3ds", "out.c"},
         kInOut + "\nScale-X:0.500000\nScale-Y:3.000000\nScale-Z:0.000000\n" + kScene6, 0},
        {{"-sx:2147483647", "in.3ds", "out.c"}, kInOut + "\nScale-X:2147483648.000000\n" + kScene6, 0},
        {{"-sx:0.1", "in.3ds", "out.c"}, kInOut + "\nScale-X:0.100000\n" + kScene6, 0},
        {{"-p:lv1-", "in.3ds", "out.c"}, kInOut + "\nPREFIX:[lv1_]\n" + kScene6, 0},
        {{"-p:", "in.3ds", "out.c"}, kInOut + "\nPREFIX:[]\n" + kScene6, 0},
        {{"-P:a b.c", "in.3ds", "out.c"}, kInOut + "\nPREFIX:[a_b_c]\n" + kScene6, 0},
        {{"-p:abcdefghijklmnopqrstuvwxyz0123456789", "in.3ds", "out.c"},
         kInOut + "\nPREFIX:[abcdefghijklmnopqrstuvwxyz012345]\n" + kScene6, 0},
        // Syntax errors and invalid parameters end the run before any echo.
        {{"-p", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-p)\n", 2},
        {{"in.3ds", "out.c", "-pname"}, "\nSyntax Error!!!!(-pname)\n", 2},
        {{"-s5", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s5)\n", 2},
        {{"-s", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s)\n", 2},
        {{"-sx", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-sx)\n", 2},
        {{"-sw:2", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-sw:2)\n", 2},
        {{"-s:1.5.2", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:1.5.2)\n", 2},
        {{"-s:5a", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:5a)\n", 2},
        {{"-s:1..", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:1..)\n", 2},
        {{"-s:.", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:.)\n", 2},
        // A scale without a number is no scale of 0.
        {{"-s:", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:)\n", 2},
        {{"-SX:", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-SX:)\n", 2},
        {{"in.3ds", "out.c", "-sz:  "}, "\nSyntax Error!!!!(-sz:  )\n", 2},
        {{"-sy:-.", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-sy:-.)\n", 2},
        {{"-d", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-d)\n", 2},
        {{"-d:", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-d:)\n", 2},
        {{"-dx.h", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-dx.h)\n", 2},
        {{"-s:-", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:-)\n", 2},
        {{"-s:2147483648", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:2147483648)\n", 2},
        {{"-s:-2147483648.0", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:-2147483648.0)\n", 2},
        {{"-s:" + spaces33 + "1", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:" + spaces33 + "1)\n", 2},
        {{"-x", "in.3ds", "out.c"}, "\nInvalid Parameter (x)\n", 2},
        {{"in.3ds", "out.c", "-"}, std::string("\nInvalid Parameter (") + '\0' + ")\n", 2},
        // The last value wins; an error after valid options still stops.
        {{"-c", "-z", "in.3ds", "out.c"}, "\nInvalid Parameter (z)\n", 2},
    };
    for (const ArgsCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += "[" + a + "]";
        SCOPED_TRACE(line);
        // The cases share one directory, so an out.c left by an earlier success would make the
        // existence check fail for a case that should write nothing.
        std::remove("out.c");
        const testutil::RunResult r = runInProcess(c.args);
        EXPECT_EQ(r.console, kBanner + c.console);
        EXPECT_EQ(r.status, c.status);
        // Ties the file to the status: an argument error must stop the run before the destination
        // is created, and a successful run must leave the file.
        EXPECT_EQ(testutil::fileExists("out.c"), c.status == 0);
    }
}

// The settings read so far are echoed before the usage text, and a single file name counts as the
// source. With no arguments the echo is just its closing line feed, hence the extra "\n" in front
// of usage.
TEST_F(CommandLine, UsageWhenAFileNameIsMissing) {
    const std::string usage = "\nInsufficient Params:\n\n" + kUsageOptions;
    const std::vector<ArgsCase> cases = {
        {{}, "\n" + usage, 2},
        {{"-c"}, "\nAuto-Center Mode\n" + usage, 2},
        {{"in.3ds", "-r"}, "\nSRC:[in.3ds]\nRotate Mesh (-90)\n" + usage, 2},
        {{"-t"}, "\nConvert PNG/TGA/JPG Textures\n" + usage, 2},
    };
    for (const ArgsCase& c : cases) {
        const testutil::RunResult r = runInProcess(c.args);
        EXPECT_EQ(r.console, kBanner + c.console);
        EXPECT_EQ(r.status, c.status);
    }
}

// Whole console texts (banner included) of help, version and quiet runs.
TEST_F(CommandLine, HelpVersionAndQuietConsoles) {
    const std::string& options = kUsageOptions;
    // Holds one line feed less in front than the usage of a normal run, because -q drops the echo
    // together with the line feed that closes it.
    const std::string missing = "\nInsufficient Params:\n\n" + options;
    // Help asked for is not an error: it has no "Insufficient Params" heading, ends with the
    // licence line and exits with 0, where missing names exit with 2.
    const std::string help = options + "\n\tMIT License, Copyright (c) 2026 The VORLA developers (see LICENSE)\n";
    const std::string version = std::string("vorla ") + VORLA_VERSION + "\n";
    // Arguments are judged from left to right, and the first help, version or error decides:
    // "--help -x" prints help, "-x --help" reports x. The long forms must match whole and in lower
    // case, so "--HELP" and "--helpme" are read as an option named "-". Quiet is the exception to
    // the order: "-x -q" reports the error without a banner although -q comes after it.
    const std::vector<ArgsCase> cases = {
        {{"-h"}, kBanner + help, 0},
        {{"-H"}, kBanner + help, 0},
        {{"-help"}, kBanner + help, 0},
        {{"--help"}, kBanner + help, 0},
        // Help ends the reading of the arguments: nothing is converted.
        {{"in.3ds", "out.c", "-h"}, kBanner + help, 0},
        {{"--help", "-x"}, kBanner + help, 0},
        {{"-x", "--help"}, kBanner + "\nInvalid Parameter (x)\n", 2},
        {{"--HELP"}, kBanner + "\nInvalid Parameter (-)\n", 2},
        {{"--helpme"}, kBanner + "\nInvalid Parameter (-)\n", 2},
        {{"--version"}, version, 0},
        {{"in.3ds", "--version", "out.c"}, version, 0},
        {{"-q", "--version"}, version, 0},
        {{"--versions"}, kBanner + "\nInvalid Parameter (-)\n", 2},
        {{"-s5", "--version"}, kBanner + "\nSyntax Error!!!!(-s5)\n", 2},
        // Quiet: no banner, echo or trace; the reports as they are.
        {{"-q", "in.3ds", "out.c"}, "", 0},
        {{"in.3ds", "out.c", "-Quiet", "-d:out.h"}, "", 0},
        {{"-q", "-h"}, help, 0},
        {{"-q"}, missing, 2},
        {{"-q", "-x", "in.3ds", "out.c"}, "\nInvalid Parameter (x)\n", 2},
        {{"-x", "-q", "in.3ds", "out.c"}, "\nInvalid Parameter (x)\n", 2},
        {{"-q", "-s:1x", "in.3ds", "out.c"}, "\nSyntax Error!!!!(-s:1x)\n", 2},
        {{"-q", "gone.3ds", "out.c"}, "\nHey, no file!!!\n", 2},
        {{"-q", "in.3ds", "in.3ds"}, "\nError: source and destination are the same file\n", 2},
        {{"-q", "in.3ds", "no/dir/out.c"}, "\nError \"no/dir/out.c\" can't be created\n", 1},
    };
    for (const ArgsCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += "[" + a + "]";
        SCOPED_TRACE(line);
        std::remove("out.c");
        const testutil::RunResult r = runInProcess(c.args);
        EXPECT_EQ(r.console, c.console);
        EXPECT_EQ(r.status, c.status);
        // Only the quiet conversions, whose console is empty, write a file.
        EXPECT_EQ(testutil::fileExists("out.c"), c.status == 0 && c.console.empty());
    }
}

// The 46-character name is cut to 32 in the echo only. Status 0 and the size line show that the
// scene is still opened by its full name.
TEST_F(CommandLine, EchoCutsLongFileNamesAt32) {
    const std::string longName = "a_rather_long_scene_file_name_for_the_echo.3ds";
    scene::writeFile(longName, scene::mainChunk({}).bytes());
    const testutil::RunResult r = runInProcess({longName, "out.c"});
    EXPECT_EQ(r.console, kBanner + "\nSRC:[" + longName.substr(0, 32) + "]\nDEST:[out.c]\n" + kScene6);
    EXPECT_EQ(r.status, 0);
}

// The check looks at the first two bytes, which must both be 0x4D. wrong.3ds has a correct length
// but a different second byte, and one.3ds is too short to hold the id.
TEST_F(CommandLine, SourceCheck) {
    scene::writeFile("empty.3ds", {});
    scene::writeFile("one.3ds", {0x4D});
    scene::writeFile("wrong.3ds", {0x4D, 0x4C, 6, 0, 0, 0});
    scene::writeFile("idonly.3ds", {0x4D, 0x4D});  // the id alone passes the check
    // On Linux a directory can be opened for reading and fails only when read, so a check that
    // merely opens the source would let this one through. It must be reported like a missing file.
    ASSERT_EQ(::mkdir("folder.3ds", 0755), 0);
    const std::string noFile = "\nHey, no file!!!\n";
    const std::string notScene = "\nHey, that ain't no 3ds file!!\n";
    struct Case {
        std::string source, message;
        int status;
    };
    const std::vector<Case> cases = {
        {"missing.3ds", noFile, 2},          {"folder.3ds", noFile, 2},
        {"empty.3ds", notScene, 2},          {"one.3ds", notScene, 2},
        {"wrong.3ds", notScene, 2},
        {"idonly.3ds", "\nError: unexpected end of file\n\n\n***Encountered an ERROR***\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::remove("out.c");
        const testutil::RunResult r = runInProcess({c.source, "out.c"});
        EXPECT_EQ(r.console, kBanner + "\nSRC:[" + c.source + "]\nDEST:[out.c]\n" + c.message);
        EXPECT_EQ(r.status, c.status);
        // A source that fails the check leaves no out.c, because the destination is not opened
        // until the check has passed. The file holding just the id passes, fails while being read,
        // and so leaves an out.c behind with status 1.
        EXPECT_EQ(testutil::fileExists("out.c"), c.status == 1);
    }
}

TEST_F(CommandLine, SourceAndDestinationTheSameFileChangeNothing) {
    // Taken before the runs, since opening the destination for writing would empty the scene; the
    // comparison after each run shows that it was not opened that way.
    const std::string before = readFile("in.3ds");
    // A hard link is the same file under an unrelated name, so comparing paths, even tidied ones,
    // cannot find it. "./in.3ds" covers the simpler case of another spelling.
    ASSERT_EQ(::link("in.3ds", "alias.3ds"), 0);
    for (const std::string& destination : {std::string("in.3ds"), std::string("./in.3ds"), std::string("alias.3ds")}) {
        const testutil::RunResult r = runInProcess({"in.3ds", destination});
        EXPECT_EQ(r.console, kBanner + "\nSRC:[in.3ds]\nDEST:[" + destination + "]\n" +
                                 "\nError: source and destination are the same file\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(readFile("in.3ds"), before);
    }
}

// Exits with 1, the status for a run that fails after its arguments and source were accepted. Bad
// arguments, a refused source and a destination equal to the source exit with 2.
TEST_F(CommandLine, DestinationThatCannotBeCreated) {
    const testutil::RunResult r = runInProcess({"in.3ds", "no/such/dir/out.c"});
    EXPECT_EQ(r.console, kBanner + "\nSRC:[in.3ds]\nDEST:[no/such/dir/out.c]\n" +
                             "\nError \"no/such/dir/out.c\" can't be created\n");
    EXPECT_EQ(r.status, 1);
}

// A conversion of several megabytes to a device that takes no byte: the
// writer's buffer is handed over many times, and a write that comes up
// short must fail the run however late the last write happens.
TEST_F(CommandLine, OutputToAFullDevice) {
    std::vector<scene::V3> vertices;
    std::vector<scene::Tri> faces;
    for (uint16_t i = 0; i < 1000; ++i) {
        vertices.push_back({float(i), float(i % 7) * 3.0f, float(i % 11) * -5.0f});
        // The corners are i, i+1 and i+500, all modulo 1000, so they always differ and stay within
        // the 1000 vertices; face 999 uses 999, 0 and 499.
        faces.push_back({i, uint16_t((i + 1) % 1000), uint16_t((i + 500) % 1000)});
    }
    std::vector<scene::Chunk> objects;
    // 60 objects of 1000 faces each make 60,000 faces, enough for a C file of more than 6 MiB.
    for (int k = 0; k < 60; ++k) objects.push_back(scene::meshObject("part" + std::to_string(k), vertices, faces));
    scene::writeFile("big.3ds", scene::sceneOf(std::move(objects)));

    // /dev/full opens normally and then fails each write for lack of space. The error can
    // therefore show up only when buffered text is handed over, not when the destination is
    // opened.
    const testutil::RunResult full = runInProcess({"big.3ds", "/dev/full"});
    const std::string tail = "\nError \"/dev/full\" can't be written\n";
    // Must be an ASSERT: with a console shorter than tail the unsigned subtraction below would
    // wrap and substr would throw.
    ASSERT_GE(full.console.size(), tail.size());
    EXPECT_EQ(full.console.substr(full.console.size() - tail.size()), tail);
    EXPECT_EQ(full.status, 1);
    // The same scene to a file converts, and is large enough to matter.
    const testutil::RunResult written = runInProcess({"big.3ds", "big.c"});
    EXPECT_EQ(written.status, 0);
    EXPECT_GT(readFile("big.c").size(), 6u << 20);
}

// A destination name may hold any byte but '/' and NUL: a line feed in it
// must not end the header's comment and turn the rest of the name into code.
TEST_F(CommandLine, DestinationNameCannotInjectCode) {
    scene::writeFile("tri.3ds", scene::mainChunk({scene::editor({scene::meshObject(
                                                      "Tri", {{0, 0, 0}, {9, 0, 0}, {0, 9, 0}}, {{0, 1, 2, 7}})}),
                                                  scene::keyframer()})
                                    .bytes());
    // The middle line would be a valid definition if the line feeds reached the C file unchanged.
    const std::string destination = "out\nint injected = 1;\n.c";
    const testutil::RunResult r = runInProcess({"tri.3ds", destination});
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string text = readFile(destination);
    // Both line feeds show as '?'. The name is 24 characters, past the 11 below which the line is
    // padded, so exactly 34 slashes follow it.
    const std::string line3 = "/// out?int injected = 1;?.c " + std::string(34, '/') + "\n";
    // Offset 102 skips two lines of 51 bytes, the rule and the credit line, each 50 characters and
    // a line feed.
    EXPECT_EQ(text.substr(102, line3.size()), line3);
    const generated::File file = generated::parse(text);
    EXPECT_EQ(file.otherLines, std::vector<std::string>{});
    EXPECT_EQ(file.vertexArrayOrder, std::vector<std::string>{"Vtx_Tri"});
    std::string diagnostics;
    // The text is compiled from a copy with a plain name, so the line feeds in the destination's
    // own name play no part in the result.
    testutil::writeText("copy.c", text);
    EXPECT_EQ(generated::compile("copy.c", diagnostics), 0) << diagnostics;
}

// Names from the scene and file names are echoed with their control bytes
// as '?', so that a scene or a file name cannot send escape sequences to the
// terminal: the only control bytes on the console are its own line feeds.
TEST_F(CommandLine, EchoedNamesShowControlBytesAsQuestionMarks) {
    using namespace scene;
    // Two terminal sequences, one that sets the window title and ends with a BEL, and one that
    // clears the screen. Their three control bytes become the three '?' of shown; the printable
    // rest stays as it is.
    const std::string escape = "\x1b]0;owned\x07\x1b[2J";
    const std::string shown = "?]0;owned??[2J";
    scene::writeFile("esc.3ds",
                     mainChunk({editor({material("Skin" + escape, "t" + escape + ".bmp"),
                                        meshObject("Box" + escape, {{0, 0, 0}, {9, 0, 0}, {0, 9, 0}}, {{0, 1, 2, 7}})}),
                                keyframer()})
                         .bytes());
    const std::string destination = "out" + escape + ".c";
    const testutil::RunResult r = runInProcess({"esc.3ds", "-d:h" + escape + ".h", destination});
    // The names under test reach the console by different routes: the settings echo, the material
    // trace and the error for the missing texture. Without -b that texture makes the status 1, so
    // the failure is expected here.
    EXPECT_EQ(r.status, 1) << r.console;  // the texture cannot be found
    for (const std::string& echo : {"\nDEST:[out" + shown + ".c]", "\nHeader:[h" + shown + ".h]",
                                    "Filename:t" + shown + ".bmp\n",
                                    std::string("\nError \"T?]0;OWNED??[2J.bmp\" can't be located\n")}) {
        EXPECT_NE(r.console.find(echo), std::string::npos) << echo << "\n" << r.console;
    }
    // The cast matters where char is signed: a byte from 0x80 up would be negative and would
    // wrongly count as a control byte.
    for (char c : r.console) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

// The third line is "/// ", the name, a space and 34 slashes, with more slashes for names under 11
// characters so that it is at least 50 wide. "mesh.c" gives 4+6+1+34 = 45 and 5 more make 50; the
// 20 characters of "build/twenty_chars.c" give 59.
TEST(OutputHeader, LineWidthsFollowTheDestinationLength) {
    struct Case {
        std::string destination;
        std::size_t line3;
    };
    for (const Case& c : {Case{"mesh.c", 50}, Case{"eleven_ch.c", 50}, Case{"build/twenty_chars.c", 59},
                          Case{"a\tb\x7f.c", 50}, Case{"out\n*/ int x;\r\x1b.c", 56}}) {
        SCOPED_TRACE(c.destination);
        // Control bytes are written as '?' and count as one character each.
        std::string shown = c.destination;
        for (char& ch : shown) {
            // The cast keeps bytes from 0x80 up as they are, since as signed chars they would
            // compare below 0x20. DEL is a control byte above that range and needs its own test.
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
        }
        testutil::TempDir dir;
        const std::string path = dir.file("h.c");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        {
            vorla::TextWriter w;
            w.attach(f);
            vorla::writeOutputHeader(w, c.destination.c_str());
            // Text still held by the writer must reach the file before fclose. The inner block
            // also ends the writer's life while the stream is open.
            w.flush();
        }
        std::fclose(f);
        const std::string text = readFile(path);
        const std::string rule(50, '/');
        std::string line3 = "/// " + shown + " " + std::string(34, '/');
        if (c.destination.size() < 11) line3 += std::string(11 - c.destination.size(), '/');
        // Checks the expected line against the width given in the table, so that a slip in
        // building it here does not go unnoticed.
        EXPECT_EQ(line3.size(), c.line3);
        EXPECT_EQ(text, rule + "\n" + vorla::kCreditLine + line3 + "\n" + rule + "\n\n" + vorla::kAlignmentBlock);
        // 51 counts the line feed, which makes the credit line exactly as wide as the 50-slash
        // rules around it. The substring from 47 checks its last four bytes.
        EXPECT_EQ(std::string(vorla::kCreditLine).size(), 51u);
        EXPECT_EQ(std::string(vorla::kCreditLine).substr(0, 10), "/// VORLA ");
        EXPECT_NE(std::string(vorla::kCreditLine).find(" 4/4/1999 5:41pm "), std::string::npos);
        EXPECT_EQ(std::string(vorla::kCreditLine).substr(47), "///\n");
    }
}

// Without -g the name is cut to 16 characters, with -g it is kept whole
// (up to a file name's 255); `cut` says when the limit left characters out.
TEST(OutputBaseName, FileNamePartUpToTheFirstDot) {
    struct Case {
        std::string destination, cut16, whole;
        bool cutAt16;
    };
    const std::string long300(300, 'x');
    // The name starts after the last '/' or '\\' and ends at the first dot after that, so the dot
    // in "dir.v2/" does not count and ".hidden.c" gives an empty name. Characters that cannot
    // stand in a C identifier become '_'. Exactly 16 characters are not a cut, 17 are.
    const std::vector<Case> cases = {
        {"scene.c", "scene", "scene", false},
        {"ab.cd.c", "ab", "ab", false},
        {"abcdefghijklmnopqrst.c", "abcdefghijklmnop", "abcdefghijklmnopqrst", true},
        {"build/scene.c", "scene", "scene", false},
        {"../out.c", "out", "out", false},
        {"..\\out.c", "out", "out", false},
        {"my-scene.c", "my_scene", "my_scene", false},
        {"dir.v2/level 1.c", "level_1", "level_1", false},
        {"levels/castle_courtyard1.c", "castle_courtyard", "castle_courtyard1", true},
        {".hidden.c", "", "", false},
        {"noext", "noext", "noext", false},
        {"abcdefghijklmnop", "abcdefghijklmnop", "abcdefghijklmnop", false},
        {"abcdefghijklmnop.c", "abcdefghijklmnop", "abcdefghijklmnop", false},
        {"abcdefghijklmnopq", "abcdefghijklmnop", "abcdefghijklmnopq", true},
        {"a\\b/c\\d.e/f.c", "f", "f", false},
        {"dir/", "", "", false},
        {"", "", "", false},
        {long300 + ".c", long300.substr(0, 16), long300.substr(0, 255), true},
    };
    for (const Case& c : cases) {
        // One flag serves both calls, so the function must also clear it: "abcdefghijklmnopqrst.c"
        // sets it at the limit of 16, and the second call must bring it back to false.
        bool cut = false;
        EXPECT_EQ(vorla::makeOutputBaseName(c.destination.c_str(), vorla::kOutputBaseNameMax, &cut), c.cut16)
            << c.destination;
        EXPECT_EQ(cut, c.cutAt16) << c.destination;
        EXPECT_EQ(vorla::makeOutputBaseName(c.destination.c_str(), vorla::kWholeOutputBaseNameMax, &cut), c.whole)
            << c.destination;
        // The length of the whole destination stands in for that of the name. This holds for this
        // table, where the one destination over 255 bytes also has a name of 300; a long directory
        // with a short name would need a column of its own.
        EXPECT_EQ(cut, c.destination.size() > 255) << c.destination;
    }
    // A state without a destination (a handler tested alone) names nothing.
    EXPECT_EQ(vorla::makeOutputBaseName(nullptr, vorla::kOutputBaseNameMax), "");
}

// The settings echo's form of a file argument: the first 32 bytes of the
// whole argument, directories counted; control bytes are kept here (the
// console shows them as '?').
TEST(EchoedName, FirstThirtyTwoCharactersOfTheArgument) {
    const std::string c32(32, 'c');
    // The limit counts bytes from the start of the argument: "../" uses three of the 32 and leaves
    // room for 29. With 31 letters in front the escape byte is the last one kept, with 32 it is
    // cut off.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"scene.3ds", "scene.3ds"},
        {c32.substr(1), c32.substr(1)},
        {c32, c32},
        {c32 + "d", c32},
        {c32 + std::string(100, 'e'), c32},
        {"build/levels/first/a_level_of_the_game.c", "build/levels/first/a_level_of_th"},
        {"../" + c32, "../" + c32.substr(3)},
        {std::string(31, 'a') + "\x1b[2J.c", std::string(31, 'a') + "\x1b"},
        {std::string(32, 'a') + "\x1b[2J.c", std::string(32, 'a')},
    };
    for (const auto& [argument, expected] : cases) {
        EXPECT_EQ(vorla::echoedName(argument.c_str()), expected) << argument;
    }
}

// An allocator that refuses chosen requests and keeps count of what it gave.
struct CountingAllocator {
    // Bit n refuses request n, counted from 0. The state is static because the settings take plain
    // functions, which have no object to keep it in; each case must therefore set all three values
    // again before its run.
    static inline unsigned refuseMask = 0;
    static inline int request = 0;
    // Blocks handed out and not yet released. A refused request does not count, so releasing a
    // null block would take it below zero and be noticed.
    static inline int live = 0;
    static void* obtain(std::size_t bytes) {
        const int n = request++;
        if (refuseMask & (1u << n)) return nullptr;
        ++live;
        return std::calloc(1, bytes);  // zeroed, as the tables must come
    }
    static void release(void* block) {
        --live;
        std::free(block);
    }
};

// A refused table must not end the requests early: the message gives the number refused, so the
// run has to try each of the seven first. It then fails with status 1 and gives back what it did
// obtain.
TEST_F(CommandLine, TablesThatCannotBeObtained) {
    scene::writeFile("box.3ds", scene::mainChunk({scene::editor({}), scene::keyframer()}).bytes());
    vorla::RunSettings settings;
    settings.allocator = {CountingAllocator::obtain, CountingAllocator::release};
    struct Case {
        unsigned mask;
        int refused;
    };
    // The masks refuse the first request, then requests 3 and 6, then all seven, so refused is the
    // number of bits set.
    for (const Case& c : {Case{1u << 0, 1}, Case{(1u << 3) | (1u << 6), 2}, Case{0x7F, 7}}) {
        SCOPED_TRACE(c.mask);
        CountingAllocator::refuseMask = c.mask;
        CountingAllocator::request = 0;
        CountingAllocator::live = 0;
        std::remove("out.c");
        const testutil::RunResult r = runInProcess({"box.3ds", "out.c"}, settings);
        // Size 18 is three chunk headers of six bytes: the main chunk and the empty editor and
        // keyframer inside it. The memory message has no line feed of its own, so the size follows
        // on the same line.
        EXPECT_EQ(r.console, kBanner + "\nSRC:[box.3ds]\nDEST:[out.c]\nNot enough CONV MEM (" +
                                 std::to_string(c.refused) + ")3ds size:18\n\n\n***Encountered an ERROR***\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(CountingAllocator::request, 7);  // every request is made
        EXPECT_EQ(CountingAllocator::live, 0);     // and every table obtained is released
        const std::string out = readFile("out.c");
        EXPECT_EQ(out.substr(0, 51), std::string(50, '/') + "\n");
        // the header and the alignment block only
        EXPECT_EQ(out, std::string(out.substr(0, 4u * 51u + 1u)) + vorla::kAlignmentBlock);
    }
}

TEST(ParseNumber, ValuesAreTheNearestFloat) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Values are rounded to the nearest float: 16777217 is 2^24+1, which a float cannot hold, and
    // becomes 16777216. Leading spaces are skipped but a trailing one is refused, as are exponents
    // and hex.
    const std::vector<Case> cases = {
        {"-s:", false, 0},            {"-s:   ", false, 0},          {"-s:7", true, 7.0f},
        {"-s:-4", true, -4.0f},       {"-s:+4", true, 4.0f},         {"-s:0.5", true, 0.5f},
        {"-s:16777217", true, 16777216.0f},                          {"-s:007", true, 7.0f},
        {"-s:1.5", true, 1.5f},       {"-s:5a", false, 0},           {"-s:1 ", false, 0},
        {"-s:2.", true, 2.0f},        {"-s:-0.", true, 0.0f},        {"-s:-.", false, 0},
        {"-s:+.", false, 0},          {"-s:1..", false, 0},          {"-s: 7.", true, 7.0f},
        {"-s:--1", false, 0},         {"-s:+", false, 0},            {"-s:.", false, 0},
        {"-s:0x10", false, 0},        {"-s:1e5", false, 0},          {"-s:99999999999", false, 0},
        {"-s:2147483647.99", true, 2147483648.0f},                   {"-s:-2147483647", true, -2147483648.0f},
    };
    for (const Case& c : cases) {
        float value = 123.0f;
        // 3 is the index just after "-s:", where the number starts.
        EXPECT_EQ(vorla::parseNumber(c.text, 3, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            // EXPECT_EQ takes -0 and 0 as equal, so the sign bit has to be checked separately.
            // "-s:-0." must give a plain 0, which would otherwise be echoed as -0.000000.
            EXPECT_FALSE(std::signbit(value) && value == 0.0f) << c.text;
        }
    }
    float value = 1.0f;
    EXPECT_TRUE(vorla::parseNumber("-s:-0.0", 3, value));
    EXPECT_FALSE(std::signbit(value));
}

}  // namespace
