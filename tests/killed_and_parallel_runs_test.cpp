// The converter's destination as other processes see it: written whole or
// not at all when the run is killed or several runs write it at once, modes
// and symbolic links of the file replaced, a texture never replaced, and a
// scene or a destination directory changed under the run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <tuple>
#include <memory>
#include <poll.h>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cli/run.h"
#include "common/input.h"
#include "output/stale_temporaries.h"
#include "image_builder.h"
#include "scene_builder.h"
#include "test_util.h"

namespace {

using testutil::endsWith;
using testutil::isLink;
using testutil::modeOf;
using testutil::listing;
using testutil::readFile;
using testutil::runProcess;

const std::string kErrorLine = "\n\n***Encountered an ERROR***\n";
const std::string kSceneChanged = "\nError: the scene changed while it was read\n";

// `objects` objects of `faces` faces each over 1,024 vertices; `seed` makes
// scenes of one size differ.
scene::Bytes largeScene(int objects, int faces, int seed = 0) {
    using namespace scene;
    std::vector<V3> vertices;
    for (int i = 0; i < 1024; ++i) {
        vertices.push_back({static_cast<float>(i % 32 + seed), static_cast<float>(i / 32), static_cast<float>(i % 7)});
    }
    std::vector<Tri> triangles;
    for (int f = 0; f < faces; ++f) {
        triangles.push_back({static_cast<uint16_t>(f % 1024), static_cast<uint16_t>((f + 1) % 1024),
                             static_cast<uint16_t>((f + 33) % 1024), 7});
    }
    std::vector<Chunk> editorChunks;
    for (int o = 0; o < objects; ++o) editorChunks.push_back(meshObject("Obj" + std::to_string(o), vertices, triangles));
    return sceneOf(std::move(editorChunks));
}

scene::Bytes texturedScene(const std::string& textureName) {
    using namespace scene;
    return mainChunk({editor({material("Skin", textureName),
                              meshObject("Box", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2, 7}})}),
                      keyframer()})
        .bytes();
}

// Like largeScene, but the seed changes the shape, so that the pictures of
// two seeds differ too.
scene::Bytes shapedScene(int objects, int seed) {
    using namespace scene;
    std::vector<V3> vertices;
    for (int i = 0; i < 1024; ++i) {
        vertices.push_back({static_cast<float>(i % 32), static_cast<float>(i / 32) * (1 + seed), static_cast<float>(i % 7)});
    }
    std::vector<Tri> triangles;
    for (int f = 0; f < 1024; ++f) {
        triangles.push_back({static_cast<uint16_t>(f), static_cast<uint16_t>((f + 1) % 1024),
                             static_cast<uint16_t>((f + 33) % 1024), 7});
    }
    std::vector<Chunk> editorChunks;
    for (int o = 0; o < objects; ++o) editorChunks.push_back(meshObject("Obj" + std::to_string(o), vertices, triangles));
    return sceneOf(std::move(editorChunks));
}

// The three files of a run with -d and -v.
struct OutputFiles {
    std::string c, h, png;
    bool operator==(const OutputFiles& o) const { return c == o.c && h == o.h && png == o.png; }
    bool operator<(const OutputFiles& o) const { return std::tie(c, h, png) < std::tie(o.c, o.h, o.png); }
};
std::ostream& operator<<(std::ostream& out, const OutputFiles& f) {
    auto shown = [](const std::string& text) { return text.size() < 16 ? "\"" + text + "\"" : std::to_string(text.size()) + " bytes"; };
    return out << "{C file " << shown(f.c) << ", header " << shown(f.h) << ", picture " << shown(f.png) << "}";
}
const std::vector<std::string> kThreeOutputs = {"-d:h.h", "-v:p.png,64x48", "out.c"};
OutputFiles readOutputs(const testutil::TempDir& dir) {
    return {readFile(dir.file("out.c")), readFile(dir.file("h.h")), readFile(dir.file("p.png"))};
}
void writeOldOutputs(const testutil::TempDir& dir) {
    testutil::writeText(dir.file("out.c"), "old c");
    testutil::writeText(dir.file("h.h"), "old h");
    testutil::writeText(dir.file("p.png"), "old png");
}
const OutputFiles kOldOutputs = {"old c", "old h", "old png"};

// The names in `dir` that are temporary files of the destination `name`.
std::set<std::string> temporaries(const std::string& dir, const std::string& name) {
    std::set<std::string> found;
    for (const std::string& n : listing(dir)) {
        if (n.compare(0, name.size() + 2, "." + name + ".") == 0) found.insert(n);
    }
    return found;
}

// A temporary file of the destination `name` exists in `dir` (its lock
// file, made before it, does not count).
bool temporaryMade(const std::string& dir, const std::string& name) {
    for (const std::string& n : temporaries(dir, name)) {
        if (vorla::isTemporaryName(n, name)) return true;
    }
    return false;
}

// The converter started in `dir` with its signals as a foreground program
// has them. Its console goes to a pipe of one page that is read only when
// the run is waited for: a run of a large scene stops in the middle of its
// trace, with its output open, until then.
class RunningConverter {
public:
    RunningConverter(const std::string& dir, const std::vector<std::string>& args) {
        if (::pipe(console_) != 0) return;
        if (::fcntl(console_[0], F_SETPIPE_SZ, 4096) < 0) {
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(console_[1], STDOUT_FILENO);
            ::close(console_[0]);
            ::close(console_[1]);
            for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
            testutil::execInChild(testutil::vorlaBinary(), args, dir, 60);
        }
        ::close(console_[1]);
    }
    ~RunningConverter() { wait(); }
    pid_t pid() const { return pid_; }
    int console() const { return console_[0]; }
    // Reads what the console holds now; false at its end.
    bool drain() {
        char buffer[4096];
        return console_[0] >= 0 && ::read(console_[0], buffer, sizeof buffer) > 0;
    }
    bool exited() {
        if (waited_) return true;
        int status;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        waited_ = true;
        status_ = status;
        return true;
    }
    // The wait status.
    int wait() {
        if (pid_ > 0 && !waited_) {
            // Drain the console so that a run blocked on it can end.
            char buffer[4096];
            while (::read(console_[0], buffer, sizeof buffer) > 0) {
            }
            ::waitpid(pid_, &status_, 0);
            waited_ = true;
        }
        if (console_[0] >= 0) ::close(console_[0]);
        console_[0] = -1;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int console_[2] = {-1, -1};
    bool waited_ = false;
    int status_ = -1;
};

// Waits for every run, reading all their consoles as they come: runs into
// one destination take turns, and the run holding the lock may be stopped
// on a full console while the others wait for it.
std::vector<int> waitAll(std::vector<std::unique_ptr<RunningConverter>>& runs) {
    std::vector<bool> open(runs.size(), true);
    for (std::size_t left = runs.size(); left > 0;) {
        std::vector<pollfd> fds;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!open[i]) continue;
            fds.push_back(pollfd{runs[i]->console(), POLLIN, 0});
            which.push_back(i);
        }
        if (::poll(fds.data(), fds.size(), 1000) < 0) break;
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (fds[k].revents == 0 || runs[which[k]]->drain()) continue;
            open[which[k]] = false;
            --left;
        }
    }
    std::vector<int> statuses;
    for (auto& run : runs) statuses.push_back(run->wait());
    return statuses;
}

// A run killed while its temporary file exists (held in the middle of its
// trace) ends by the signal, leaves the old destination (or none) and no
// temporary file.
TEST(WholeOutput, KilledRunLeavesTheOldFileOrNone) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("big.3ds"), largeScene(256, 1024)));
    struct Case {
        int signal;
        bool oldFile;
    };
    for (const Case& c : {Case{SIGTERM, true}, Case{SIGINT, true}, Case{SIGHUP, false}, Case{SIGTERM, false}}) {
        SCOPED_TRACE("signal " + std::to_string(c.signal) + (c.oldFile ? " over an old file" : " without one"));
        if (c.oldFile) {
            testutil::writeText(dir.file("out.c"), "old");
        } else {
            ::unlink(dir.file("out.c").c_str());
        }
        RunningConverter run(dir.path(), {"big.3ds", "out.c"});
        bool seen = false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!seen && !run.exited() && std::chrono::steady_clock::now() < limit) {
            seen = temporaryMade(dir.path(), "out.c");
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(seen) << "the run ended before its temporary file was seen";
        ASSERT_EQ(::kill(run.pid(), c.signal), 0);
        const int status = run.wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(temporaries(dir.path(), "out.c"), std::set<std::string>{});
        if (c.oldFile) {
            EXPECT_EQ(readFile(dir.file("out.c")), "old");
        } else {
            EXPECT_FALSE(testutil::fileExists(dir.file("out.c")));
        }
    }
}

// The same with -d and -v: the old header and picture stay too, and no
// temporary or lock file is left.
TEST(WholeOutput, KilledRunLeavesEveryOldOutput) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("big.3ds"), largeScene(256, 1024)));
    const std::set<std::string> names = {"big.3ds", "h.h", "out.c", "p.png"};
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        writeOldOutputs(dir);
        std::vector<std::string> args = kThreeOutputs;
        args.insert(args.begin(), "big.3ds");
        RunningConverter run(dir.path(), args);
        bool seen = false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!seen && !run.exited() && std::chrono::steady_clock::now() < limit) {
            seen = temporaryMade(dir.path(), "p.png") && temporaryMade(dir.path(), "out.c");
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(seen) << "the run ended before its temporary files were seen";
        ASSERT_EQ(::kill(run.pid(), signal), 0);
        const int status = run.wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(readOutputs(dir), kOldOutputs);
        EXPECT_EQ(listing(dir.path()), names);
    }
}

// Runs killed at moments spread over a conversion whose picture takes most
// of its time (a large one): every kill that ends the run leaves the three
// old files, whole, never a picture cut short; a run that ended before its
// kill leaves the three new ones.
TEST(WholeOutput, KilledWhileThePictureIsMadeKeepsTheOldPicture) {
    testutil::TempDir dir, reference;
    const std::vector<std::string> args = {"in.3ds", "-d:h.h", "-v:p.png,2048x2048", "out.c"};
    for (const testutil::TempDir* d : {&dir, &reference}) {
        ASSERT_TRUE(scene::writeFile(d->file("in.3ds"), largeScene(2, 64)));
    }
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(runProcess(testutil::vorlaBinary(), args, reference.path()).status, 0);
    const auto took = std::chrono::steady_clock::now() - began;
    const OutputFiles converted = readOutputs(reference);
    int killed = 0;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        SCOPED_TRACE("killed after " + std::to_string(tenth) + "/10 of a run");
        writeOldOutputs(dir);
        RunningConverter run(dir.path(), args);
        std::this_thread::sleep_for(took * tenth / 10);
        ::kill(run.pid(), SIGTERM);
        const int status = run.wait();
        const OutputFiles left = readOutputs(dir);
        if (WIFSIGNALED(status)) {
            ++killed;
            // A signal that comes while the renames run ends the run after
            // the last of them: the whole new set, never a mix.
            if (!(left == converted)) {
                EXPECT_EQ(left, kOldOutputs);
            }
        } else {
            EXPECT_EQ(left, converted);
        }
        EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"h.h", "in.3ds", "out.c", "p.png"}));
    }
    EXPECT_GT(killed, 0) << "no kill came before the end of its run";
}

// Eight runs of different scenes into one destination at once, all held in
// the middle of their output and then let go one after the other: every run
// succeeds and the destination is one of the eight conversions, whole.
TEST(WholeOutput, ParallelRunsLeaveOneWholeConversion) {
    testutil::TempDir dir;
    constexpr int kRuns = 8;
    std::set<std::string> conversions;
    for (int i = 0; i < kRuns; ++i) {
        const std::string name = "s" + std::to_string(i) + ".3ds";
        ASSERT_TRUE(scene::writeFile(dir.file(name), largeScene(128 + 8 * i, 1024, i)));
        ASSERT_EQ(runProcess(testutil::vorlaBinary(), {name, "out.c"}, dir.path()).status, 0);
        conversions.insert(readFile(dir.file("out.c")));
    }
    ASSERT_EQ(conversions.size(), static_cast<std::size_t>(kRuns));
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<RunningConverter>> runs;
        for (int i = 0; i < kRuns; ++i) {
            runs.emplace_back(new RunningConverter(dir.path(), {"s" + std::to_string(i) + ".3ds", "out.c"}));
        }
        for (const int status : waitAll(runs)) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(conversions.count(readFile(dir.file("out.c"))), 1u) << "round " << round;
        EXPECT_EQ(temporaries(dir.path(), "out.c"), std::set<std::string>{});
    }
}

// A run of the converter in a forked copy of this process, in `dir`, with
// the test hooks of `settings`; it starts when the pipe `start` reads its
// end, and exits with 100 for a conversion (status 0).
pid_t forkRun(const std::string& dir, const std::vector<std::string>& args, const vorla::RunSettings& settings,
              const int* start = nullptr) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (start != nullptr) ::close(start[1]);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
    ::alarm(60);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    char byte;
    if (start != nullptr && ::read(start[0], &byte, 1) < 0) ::_exit(127);
    std::vector<const char*> argv{"vorla"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    std::FILE* console = std::fopen("/dev/null", "w");
    const int status = vorla::runVorla(static_cast<int>(argv.size() - 1), argv.data(), console, settings);
    ::_exit(status == 0 ? 100 : status);
}

// Eight runs with -d and -v into the same three files at once, each made
// slow between its renames by the test hook: runs into one destination
// commit one after the other, so the files on disk are the three of one
// run, whatever the order.
TEST(WholeOutput, ParallelRunsLeaveTheFilesOfOneRun) {
    testutil::TempDir dir;
    constexpr int kRuns = 8;
    std::set<OutputFiles> conversions;
    std::set<std::string> pictures;
    for (int i = 0; i < kRuns; ++i) {
        const std::string name = "s" + std::to_string(i) + ".3ds";
        ASSERT_TRUE(scene::writeFile(dir.file(name), shapedScene(2 + i, i)));
        std::vector<std::string> args = kThreeOutputs;
        args.insert(args.begin(), name);
        ASSERT_EQ(runProcess(testutil::vorlaBinary(), args, dir.path()).status, 0);
        conversions.insert(readOutputs(dir));
        pictures.insert(readOutputs(dir).png);
    }
    ASSERT_EQ(conversions.size(), static_cast<std::size_t>(kRuns));
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kRuns)) << "two scenes give one picture";
    vorla::RunSettings slow;
    slow.betweenRenames = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    int mixed = 0;
    for (int round = 0; round < 20; ++round) {
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> runs;
        for (int i = 0; i < kRuns; ++i) {
            std::vector<std::string> args = kThreeOutputs;
            args.insert(args.begin(), "s" + std::to_string(i) + ".3ds");
            runs.push_back(forkRun(dir.path(), args, slow, start));
        }
        ::close(start[0]);
        ::close(start[1]);  // all runs start at once
        for (const pid_t pid : runs) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 100) << status;
        }
        if (conversions.count(readOutputs(dir)) != 1) ++mixed;
        for (const char* name : {"out.c", "h.h", "p.png"}) {
            EXPECT_EQ(temporaries(dir.path(), name), std::set<std::string>{}) << name;
        }
    }
    EXPECT_EQ(mixed, 0) << "rounds of 20 that left files of several runs";
}

// A signal that comes between the renames of a run's outputs (injected by
// the run's test hook in a forked copy of this process) ends the run only
// after the last rename: the three files are all new, never the new C file
// beside the old header.
TEST(WholeOutput, SignalBetweenRenamesCommitsTheWholeSet) {
    testutil::TempDir dir, reference;
    for (const testutil::TempDir* d : {&dir, &reference}) {
        ASSERT_TRUE(scene::writeFile(d->file("in.3ds"), largeScene(2, 16)));
    }
    std::vector<std::string> args = kThreeOutputs;
    args.insert(args.begin(), "in.3ds");
    ASSERT_EQ(runProcess(testutil::vorlaBinary(), args, reference.path()).status, 0);
    const OutputFiles converted = readOutputs(reference);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        writeOldOutputs(dir);
        vorla::RunSettings settings;
        settings.betweenRenames = [signal] { ::kill(::getpid(), signal); };
        const pid_t pid = forkRun(dir.path(), args, settings);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(readOutputs(dir), converted);
        EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"h.h", "in.3ds", "out.c", "p.png"}));
    }
}

// Outputs (the C file, -d, -v, -M) that name one file, as written or once
// resolved (./, .., links, also to files that do not exist yet), are refused before anything is
// written, with exit 2; an output that is a texture the scene reads is
// refused after the walk, with exit 1, and nothing is committed.
TEST(WholeOutput, OutputsThatNameOneFileAreRefused) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), texturedScene("TEX1.BMP")));
    ASSERT_TRUE(scene::writeFile(dir.file("TEX1.BMP"), image::bmp(4, 4, [](int x, int) {
                                     return image::Rgb{static_cast<uint8_t>(x * 60), 9, 200};
                                 })));
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("out.c", dir.file("link.h").c_str()), 0);       // to a file not made yet
    ASSERT_EQ(::symlink("sub/new.c", dir.file("deep.c").c_str()), 0);  // the same, in a directory
    ASSERT_EQ(::symlink("TEX1.BMP", dir.file("tex.png").c_str()), 0);
    // An absolute target, to a file not made yet: the name restarts there.
    ASSERT_EQ(::symlink(dir.file("out.c").c_str(), dir.file("abs.h").c_str()), 0);
    const std::string header = "\nError: the header is the source or the destination file\n";
    const std::string preview = "\nError: the preview is the source, the destination or the header file\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {{"-d:./out.c", "in.3ds", "out.c"}, 2, header},
        {{"-v:./out.c", "in.3ds", "out.c"}, 2, preview},
        {{"-d:link.h", "in.3ds", "out.c"}, 2, header},
        {{"-d:abs.h", "in.3ds", "out.c"}, 2, header},
        {{"-v:./h.h", "-d:h.h", "in.3ds", "out.c"}, 2, preview},
        {{"-d:sub/../out.c", "in.3ds", "out.c"}, 2, header},
        {{"-d:sub/new.c", "in.3ds", "deep.c"}, 2, header},
        {{"in.3ds", "sub/../in.3ds"}, 2, "\nError: source and destination are the same file\n"},
        {{"-M:./h.h", "-d:h.h", "in.3ds", "out.c"}, 2,
         "\nError: the dependency file is the source, the destination, the header or the preview file\n"},
        {{"-M:TEX1.BMP", "in.3ds", "out.c"}, 1, "\nError: dependency file \"TEX1.BMP\" is the texture \"TEX1.BMP\"\n"},
        {{"-d:TEX1.BMP", "in.3ds", "out.c"}, 1, "\nError: header \"TEX1.BMP\" is the texture \"TEX1.BMP\"\n"},
        {{"-v:./TEX1.BMP", "in.3ds", "out.c"}, 1, "\nError: preview \"./TEX1.BMP\" is the texture \"TEX1.BMP\"\n"},
        {{"-v:tex.png", "-d:h.h", "in.3ds", "out.c"}, 1, "\nError: preview \"tex.png\" is the texture \"TEX1.BMP\"\n"},
    };
    const std::string texture = readFile(dir.file("TEX1.BMP"));
    const std::set<std::string> before = listing(dir.path());
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        SCOPED_TRACE(what);
        const testutil::RunResult r = runProcess(testutil::vorlaBinary(), c.args, dir.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(endsWith(r.console, c.tail)) << r.console;
        EXPECT_EQ(listing(dir.path()), before);
        EXPECT_EQ(listing(dir.file("sub")), std::set<std::string>{});
        EXPECT_EQ(readFile(dir.file("TEX1.BMP")), texture);
    }
    // Apart, the same outputs are written.
    EXPECT_EQ(runProcess(testutil::vorlaBinary(), {"-d:h.h", "-v:p.png", "in.3ds", "out.c"}, dir.path()).status, 0);
}

// Temporary files of the run's outputs that killed runs left are removed
// when they are old and unlocked, each with a warning; a fresh one, one a
// process holds locked, and names of another pattern are kept.
TEST(WholeOutput, StaleTemporariesAreRemoved) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), texturedScene("")));
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    struct Leftover {
        std::string name;
        bool old;
        bool removed;
    };
    // Names without the mark are the user's, whatever their age: a backup,
    // a date, the lock file of an older version or of a wrapping flock.
    const std::vector<Leftover> leftovers = {
        {".out.c.vorla-Ab3dE9", true, true},    {".h.h.vorla-zZ09yx", true, true},
        {".out.c.vorla-Fresh1", false, false},  {".out.c.vorla-Locked", true, false},
        {".out.c.vorla-Ab3dE", true, false},    {".out.c.vorla-Ab3dE9x", true, false},
        {".other.c.vorla-Ab3dE9", true, false}, {".out.c.vorla-Ab-dE9", true, false},
        {"out.c.vorla-Ab3dE9", true, false},    {".out.c.backup", true, false},
        {".out.c.202601", true, false},         {".h.h.before", true, false},
        {".out.c.lock", true, false},           {".out.c.vorla-kept-Ab3dE9", true, false},
    };
    for (const Leftover& l : leftovers) {
        testutil::writeText(dir.file(l.name), "left");
        if (l.old) {
            ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(l.name).c_str(), hourAgo, 0), 0);
        }
    }
    // Held locked by this process, as a run that is still writing holds its file.
    const int locked = ::open(dir.file(".out.c.vorla-Locked").c_str(), O_RDONLY);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);
    const testutil::RunResult r =
        testutil::runInProcess({dir.file("in.3ds"), "-d:" + dir.file("h.h"), dir.file("out.c")});
    ::close(locked);
    EXPECT_EQ(r.status, 0) << r.console;
    std::set<std::string> expected = {"in.3ds", "out.c", "h.h"};
    for (const Leftover& l : leftovers) {
        const std::string line =
            "\nWarning \"" + dir.file(l.name) + "\" is a temporary file that a stopped run left; it is removed\n";
        EXPECT_EQ(r.console.find(line) != std::string::npos, l.removed) << l.name << "\n" << r.console;
        if (!l.removed) expected.insert(l.name);
    }
    EXPECT_EQ(listing(dir.path()), expected);
    // Their text too.
    for (const Leftover& l : leftovers) {
        if (!l.removed) {
            EXPECT_EQ(testutil::readFile(dir.file(l.name)), "left") << l.name;
        }
    }
}

// The file a conversion replaces or creates: an existing file keeps its
// mode, a new one gets 0666 less the umask, a symbolic link has its target
// replaced and stays a link.
TEST(WholeOutput, ModesAndSymbolicLinks) {
    testutil::TempDir dir;
    testutil::TempDir referenceDir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), texturedScene("")));
    ASSERT_TRUE(scene::writeFile(referenceDir.file("in.3ds"), texturedScene("")));
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string destination, written;  // argument, file that gets the text
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {"new file", [] {}, "out.c", "out.c", 0640},
        {"existing file", [&] {
             testutil::writeText(dir.file("old.c"), "old");
             ASSERT_EQ(::chmod(dir.file("old.c").c_str(), 0604), 0);
         },
         "old.c", "old.c", 0604},
        {"link to an existing file", [&] {
             testutil::writeText(dir.file("real/target.c"), "old");
             ASSERT_EQ(::chmod(dir.file("real/target.c").c_str(), 0600), 0);
             ASSERT_EQ(::symlink("real/target.c", dir.file("link.c").c_str()), 0);
         },
         "link.c", "real/target.c", 0600},
        {"link to a missing file", [&] { ASSERT_EQ(::symlink("real/made.c", dir.file("dangling.c").c_str()), 0); },
         "dangling.c", "real/made.c", 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const mode_t previous = ::umask(027);
        const testutil::RunResult r = runProcess(testutil::vorlaBinary(), {"in.3ds", c.destination}, dir.path());
        ::umask(previous);
        EXPECT_EQ(r.status, 0) << r.console;
        // The conversion a plain new file of that name gets.
        ASSERT_EQ(runProcess(testutil::vorlaBinary(), {"in.3ds", c.destination}, referenceDir.path()).status, 0);
        EXPECT_EQ(readFile(dir.file(c.written)), readFile(referenceDir.file(c.destination)));
        EXPECT_EQ(modeOf(dir.file(c.written)), c.mode);
        if (c.destination != c.written) {
            EXPECT_TRUE(isLink(dir.file(c.destination)));
        }
        EXPECT_EQ(temporaries(dir.path(), c.destination), std::set<std::string>{});
        EXPECT_EQ(temporaries(dir.file("real"), "target.c"), std::set<std::string>{});
    }
}

// A destination that is a texture the scene uses, by name or through a
// link, is refused after the walk; the texture stays as it was.
TEST(WholeOutput, TextureAsDestinationIsKept) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), texturedScene("skin.bmp")));
    ASSERT_TRUE(scene::writeFile(dir.file("skin.bmp"), image::bmp(4, 4, [](int x, int) {
                                     return image::Rgb{static_cast<uint8_t>(x * 60), 9, 200};
                                 })));
    ASSERT_EQ(::symlink("skin.bmp", dir.file("link.c").c_str()), 0);
    ASSERT_EQ(::symlink("link.c", dir.file("link2.c").c_str()), 0);
    const std::string texture = readFile(dir.file("skin.bmp"));
    const std::set<std::string> before = listing(dir.path());
    for (const std::string destination : {"skin.bmp", "./skin.bmp", "link.c", "link2.c"}) {
        SCOPED_TRACE(destination);
        const testutil::RunResult r = runProcess(testutil::vorlaBinary(), {"in.3ds", destination}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(endsWith(r.console, "\nError: destination \"" + destination + "\" is the texture \"SKIN.BMP\"\n"))
            << r.console;
        EXPECT_EQ(readFile(dir.file("skin.bmp")), texture);
        EXPECT_EQ(listing(dir.path()), before);
    }
    // Another destination beside it is written as usual.
    EXPECT_EQ(runProcess(testutil::vorlaBinary(), {"in.3ds", "out.c"}, dir.path()).status, 0);
}

// Files changed by another process between the open and the walk, through
// the run's test hook: the scene (cut, rewritten, replaced) is reported and
// the run fails; a destination directory removed makes the rename fail.
TEST(WholeOutput, FilesChangedUnderTheRun) {
    testutil::TempDir dir;
    const std::string scenePath = dir.file("in.3ds");
    const scene::Bytes scene = largeScene(4, 16);
    const std::size_t objectBytes = (scene.size() - 18) / 4;  // main, editor and keyframer headers: 18 bytes
    const std::string destination = dir.file("sub/out.c");
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string tail;  // the console's end; empty: no error at all
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, ""},
        {"cut between objects", [&] { ASSERT_EQ(::truncate(scenePath.c_str(), 12 + 2 * objectBytes), 0); },
         kSceneChanged + kErrorLine},
        {"cut inside an object's vertices", [&] { ASSERT_EQ(::truncate(scenePath.c_str(), 12 + objectBytes / 2), 0); },
         kSceneChanged + kErrorLine},
        {"cut inside a chunk header", [&] { ASSERT_EQ(::truncate(scenePath.c_str(), 12 + objectBytes + 3), 0); },
         "\nError: unexpected end of file\n" + kSceneChanged + kErrorLine},
        {"rewritten, same size", [&] { ASSERT_TRUE(scene::writeFile(scenePath, largeScene(4, 16, 1))); },
         kSceneChanged + kErrorLine},
        {"replaced by a rename",
         [&] {
             ASSERT_TRUE(scene::writeFile(dir.file("new.3ds"), scene));
             ASSERT_EQ(::rename(dir.file("new.3ds").c_str(), scenePath.c_str()), 0);
         },
         kSceneChanged + kErrorLine},
        {"destination directory removed",
         [&] {
             for (const std::string& n : listing(dir.file("sub"))) ::unlink(dir.file("sub/" + n).c_str());
             ASSERT_EQ(::rmdir(dir.file("sub").c_str()), 0);
         },
         "\nError \"" + destination + "\" can't be written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(scene::writeFile(scenePath, scene));
        const timespec past[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, scenePath.c_str(), past, 0), 0);
        ::mkdir(dir.file("sub").c_str(), 0755);
        vorla::RunSettings settings;
        settings.afterFilesOpened = c.act;
        const testutil::RunResult r = testutil::runInProcess({scenePath, destination}, settings);
        if (c.tail.empty()) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.console.find("Error"), std::string::npos) << r.console;
            EXPECT_TRUE(testutil::fileExists(destination));
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(endsWith(r.console, c.tail)) << r.console;
        }
        EXPECT_EQ(temporaries(dir.file("sub"), "out.c"), std::set<std::string>{});
    }
}

// A read that finds the file shorter than it was at the open is told apart
// from content that merely reaches past the end of an unchanged file.
TEST(WholeOutput, ReadsCutShortByAnotherWriter) {
    testutil::TempDir dir;
    const std::string path = dir.file("data.bin");
    ASSERT_TRUE(scene::writeFile(path, scene::Bytes(200000, 7)));
    std::vector<uint8_t> buffer(300000);
    vorla::InputFile file;
    ASSERT_TRUE(file.open(path.c_str()));
    EXPECT_EQ(file.read(buffer.data(), buffer.size()), 200000u);
    EXPECT_FALSE(file.readExact(buffer.data(), 1));
    EXPECT_FALSE(file.cutShort());

    ASSERT_TRUE(file.open(path.c_str()));
    EXPECT_EQ(file.read(buffer.data(), 1000), 1000u);
    ASSERT_EQ(::truncate(path.c_str(), 100000), 0);
    EXPECT_EQ(file.read(buffer.data(), buffer.size()), 99000u);
    EXPECT_TRUE(file.cutShort());
    file.close();
    EXPECT_FALSE(file.cutShort());
}

}  // namespace

namespace {

// The four outputs of a run with -d, -v and -M, in the order they are
// renamed, and each one's text before a run ("" for none).
const std::vector<std::string> kFourNames = {"out.c", "h.h", "p.png", "d.d"};
std::vector<std::string> fourOutputArgs(const testutil::TempDir& dir) {
    return {"-q", dir.file("in.3ds"), "-d:" + dir.file("h.h"), "-v:" + dir.file("p.png") + ",64x48", "-M:" + dir.file("d.d"),
            dir.file("out.c")};
}
using FourFiles = std::vector<std::string>;
FourFiles readFour(const testutil::TempDir& dir) {
    FourFiles files;
    for (const std::string& name : kFourNames) {
        files.push_back(testutil::fileExists(dir.file(name)) ? readFile(dir.file(name)) : "");
    }
    return files;
}
void writeFour(const testutil::TempDir& dir, const FourFiles& files) {
    for (std::size_t i = 0; i < kFourNames.size(); ++i) {
        std::remove(dir.file(kFourNames[i]).c_str());
        if (!files[i].empty()) testutil::writeText(dir.file(kFourNames[i]), files[i]);
    }
}
// The names in `dir` once a run has ended: the scene, its texture and the
// outputs that exist, nothing of the program's own.
std::set<std::string> namesOf(const FourFiles& files) {
    std::set<std::string> names = {"in.3ds", "skin.bmp"};
    for (std::size_t i = 0; i < kFourNames.size(); ++i) {
        if (!files[i].empty()) names.insert(kFourNames[i]);
    }
    return names;
}
void writeTexturedScene(const testutil::TempDir& dir) {
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), texturedScene("skin.bmp")));
    ASSERT_TRUE(scene::writeFile(dir.file("skin.bmp"), image::bmp(4, 4, [](int x, int) {
                                     return image::Rgb{static_cast<uint8_t>(x * 60), 9, 200};
                                 })));
}
const std::vector<FourFiles> kBefore = {
    {"old c", "old h", "old png", "old d"},
    {"old c", "", "old png", ""},
    {"", "", "", ""},
};

}  // namespace

// A rename that fails (EIO from the run's rename, at each of the four) has
// the renames before it undone: exit 1, every output as it was before the
// run (old, or none where there was none), no temporary, kept or lock file.
TEST(WholeOutput, FailedRenameLeavesTheOldSet) {
    testutil::TempDir dir;
    writeTexturedScene(dir);
    const std::vector<std::string> args = fourOutputArgs(dir);
    for (const FourFiles& before : kBefore) {
        for (std::size_t failing = 0; failing < kFourNames.size(); ++failing) {
            SCOPED_TRACE(before[0] + "/" + before[1] + ", rename " + std::to_string(failing + 1) + " fails");
            writeFour(dir, before);
            vorla::RunSettings settings;
            std::size_t calls = 0;
            settings.renameFile = [&](const char* from, const char* to) {
                if (calls++ != failing) return ::rename(from, to);
                errno = EIO;
                return -1;
            };
            const testutil::RunResult r = testutil::runInProcess(args, settings);
            EXPECT_EQ(r.status, 1);
            const std::string verb = kFourNames[failing] == "p.png" ? "created" : "written";
            EXPECT_TRUE(endsWith(r.console, "\nError \"" + dir.file(kFourNames[failing]) + "\" can't be " + verb + "\n"))
                << r.console;
            EXPECT_EQ(readFour(dir), before);
            EXPECT_EQ(listing(dir.path()), namesOf(before));
        }
    }
}

// A run killed between two renames (SIGKILL, before the second, third or
// fourth) leaves a mixed set, and its journal in the lock file: the next run
// into the destination puts the old set back before anything else (seen by
// the run's hook once its files are open), says so, and commits its own.
// The same when a failed rename could not be undone either.
TEST(WholeOutput, TheNextRunPutsBackTheSetOfAKilledRun) {
    testutil::TempDir dir;
    writeTexturedScene(dir);
    const std::vector<std::string> args = fourOutputArgs(dir);
    ASSERT_EQ(testutil::runInProcess(args).status, 0);
    const FourFiles converted = readFour(dir);
    for (const FourFiles& before : kBefore) {
        for (std::size_t stop = 1; stop < kFourNames.size(); ++stop) {
            for (const bool killed : {true, false}) {
                SCOPED_TRACE(before[0] + "/" + before[1] + (killed ? ", killed before rename " : ", renames failing from ") +
                             std::to_string(stop + 1));
                writeFour(dir, before);
                vorla::RunSettings stopping;
                std::size_t calls = 0;
                if (killed) {
                    stopping.betweenRenames = [&] {
                        if (++calls == stop) ::kill(::getpid(), SIGKILL);
                    };
                    const pid_t pid = forkRun(dir.path(), args, stopping);
                    int status = 0;
                    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
                } else {
                    stopping.renameFile = [&](const char* from, const char* to) {
                        if (calls++ < stop) return ::rename(from, to);
                        errno = EIO;
                        return -1;
                    };
                    EXPECT_EQ(testutil::runInProcess(args, stopping).status, 1);
                }
                if (killed) {
                    FourFiles mixed = before;
                    for (std::size_t i = 0; i < stop; ++i) mixed[i] = converted[i];
                    ASSERT_EQ(readFour(dir), mixed);
                    EXPECT_TRUE(testutil::fileExists(dir.file(".out.c.vorla-lock")));
                }

                vorla::RunSettings next;
                FourFiles seen;
                next.afterFilesOpened = [&] { seen = readFour(dir); };
                const testutil::RunResult r = testutil::runInProcess(args, next);
                EXPECT_EQ(r.status, 0) << r.console;
                EXPECT_EQ(seen, before);
                if (killed) {
                    for (std::size_t i = 0; i < stop; ++i) {
                        const std::string line =
                            "\nWarning \"" + dir.file(kFourNames[i]) + "\" is put back as it was before a stopped run\n";
                        EXPECT_NE(r.console.find(line), std::string::npos) << r.console;
                    }
                }
                EXPECT_EQ(readFour(dir), converted);
                EXPECT_EQ(listing(dir.path()), namesOf(converted));
            }
        }
    }
}

// Without -t a PNG texture is not read, but no output may replace it all
// the same: found as the lookup finds it (another case than the scene
// writes, "./", a link), each output naming it is refused after the walk
// with exit 1, and nothing is written.
TEST(WholeOutput, TextureNotReadIsNeverAnOutput) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), texturedScene("Skin.Png")));
    image::Picture picture{2, 2, std::vector<image::Rgba>(4, image::Rgba{0, 200, 200, 255})};
    ASSERT_TRUE(scene::writeFile(dir.file("skin.png"), image::png(picture)));
    ASSERT_EQ(::symlink("skin.png", dir.file("pic.png").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {{"in.3ds", "skin.png"}, "\nError: destination \"skin.png\" is the texture \"SKIN.PNG\"\n"},
        {{"-d:./skin.png", "in.3ds", "out.c"}, "\nError: header \"./skin.png\" is the texture \"SKIN.PNG\"\n"},
        {{"-v:skin.png", "in.3ds", "out.c"}, "\nError: preview \"skin.png\" is the texture \"SKIN.PNG\"\n"},
        {{"-M:pic.png", "in.3ds", "out.c"}, "\nError: dependency file \"pic.png\" is the texture \"SKIN.PNG\"\n"},
    };
    const std::string texture = readFile(dir.file("skin.png"));
    const std::set<std::string> before = listing(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-q");
        const testutil::RunResult r = runProcess(testutil::vorlaBinary(), args, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(endsWith(r.console, c.tail)) << r.console;
        EXPECT_EQ(listing(dir.path()), before);
        EXPECT_EQ(readFile(dir.file("skin.png")), texture);
    }
}

// A run that finds another run's lock on its destination (here one that
// this process holds) says so once after a second, with -q too, and gives up
// after VORLA_LOCK_WAIT seconds with exit 1 and nothing written; a run that
// gets the lock within the limit goes on. A lock file of that name that the
// program did not make (it lacks the program's first line) is never
// removed, and its text stays.
TEST(WholeOutput, WaitingForAnotherRunSaysSoAndHasALimit) {
    testutil::TempDir dir;
    ASSERT_TRUE(scene::writeFile(dir.file("in.3ds"), texturedScene("")));
    testutil::writeText(dir.file(".out.c.vorla-lock"), "held\n");
    const int held = ::open(dir.file(".out.c.vorla-lock").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto run = [&](const std::string& limit) {
        const std::string command = "VORLA_LOCK_WAIT=" + limit + " exec '" + testutil::vorlaBinary() + "' -q in.3ds out.c";
        return runProcess("/bin/sh", {"-c", command}, dir.path(), 60);
    };
    const std::string waiting = "\nWaiting for another VORLA run on \"out.c\"\u2026\n";
    const auto started = std::chrono::steady_clock::now();
    const testutil::RunResult gaveUp = run("2");
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(gaveUp.status, 1);
    EXPECT_EQ(gaveUp.console, waiting + "\nError: gave up waiting for another VORLA run on \"out.c\" after 2 seconds\n");
    EXPECT_GE(waited, std::chrono::seconds(2));
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{".out.c.vorla-lock", "in.3ds"}));
    EXPECT_EQ(run("0").console, "\nError: gave up waiting for another VORLA run on \"out.c\" after 0 seconds\n");

    // Let go after 1.5 and after 0.2 seconds: the first wait is said, the second is not.
    for (const int ms : {1500, 200}) {
        SCOPED_TRACE(ms);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ::flock(held, LOCK_UN);
        });
        const testutil::RunResult r = run("30");
        release.join();
        EXPECT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(r.console.compare(0, waiting.size(), waiting) == 0, ms > 1000) << r.console;
        EXPECT_EQ(r.console.find("Waiting", 2), std::string::npos) << r.console;  // once at most
        EXPECT_EQ(readFile(dir.file(".out.c.vorla-lock")), "held\n");
        EXPECT_EQ(listing(dir.path()), (std::set<std::string>{".out.c.vorla-lock", "in.3ds", "out.c"}));
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
    ::close(held);
}

TEST(WholeOutput, LockWaitLimitIsWholeSeconds) {
    const std::vector<std::pair<const char*, long>> cases = {
        {"0", 0}, {"7", 7}, {"86400", 86400}, {"86401", -1}, {"", -1}, {"-1", -1}, {"1.5", -1}, {" 3", -1}, {"3s", -1},
        {"99999999999999999999", -1},
    };
    for (const auto& [text, expected] : cases) {
        unsigned seconds = 42;
        EXPECT_EQ(vorla::parseLockWait(text, seconds), expected >= 0) << text;
        EXPECT_EQ(seconds, expected >= 0 ? static_cast<unsigned>(expected) : 42u) << text;
    }
}

// A process that runs a conversion, sets SIGTERM back to its default and
// runs a second one is killed by SIGTERM while the second has its files
// open: the handlers are in place again for the second run, so it leaves
// no temporary and no lock file, only the first run's outputs.
TEST(WholeOutput, SecondRunOfAProcessAfterItsSignalWasResetIsCleanedUp) {
    testutil::TempDir dir;
    writeTexturedScene(dir);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        const std::vector<std::string> first = {"-q", dir.file("in.3ds"), "-d:" + dir.file("h.h"), dir.file("out.c")};
        std::FILE* console = std::fopen("/dev/null", "w");
        std::vector<const char*> argv{"vorla"};
        for (const std::string& a : first) argv.push_back(a.c_str());
        if (vorla::runVorla(static_cast<int>(argv.size()), argv.data(), console) != 0) ::_exit(3);
        std::signal(SIGTERM, SIG_DFL);
        vorla::RunSettings killed;
        killed.afterFilesOpened = [] { ::kill(::getpid(), SIGTERM); };
        const std::string second = dir.file("second.c");
        argv.back() = second.c_str();
        vorla::runVorla(static_cast<int>(argv.size()), argv.data(), console, killed);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"h.h", "in.3ds", "out.c", "skin.bmp"}));
}

// An output that is a file mounted over its name (as a container mounts one
// file) cannot be renamed over: the run fails before its first rename, and
// every output stays as it was. Needs the right to mount; skipped without.
TEST(WholeOutput, OutputMountedOverItsNameLeavesTheOldSet) {
    testutil::TempDir dir, outside;
    writeTexturedScene(dir);
    const FourFiles before = {"old c", "old h", "old png", "old d"};
    for (std::size_t mounted = 1; mounted < kFourNames.size(); ++mounted) {
        SCOPED_TRACE(kFourNames[mounted]);
        writeFour(dir, before);
        testutil::writeText(outside.file("mounted"), before[mounted]);
        const std::string target = dir.file(kFourNames[mounted]);
        if (std::system(("mount --bind '" + outside.file("mounted") + "' '" + target + "' 2>/dev/null").c_str()) != 0) {
            GTEST_SKIP() << "no right to mount";
        }
        const testutil::RunResult r = testutil::runInProcess(fourOutputArgs(dir));
        EXPECT_EQ(std::system(("umount '" + target + "'").c_str()), 0);
        EXPECT_EQ(r.status, 1);
        const std::string verb = kFourNames[mounted] == "p.png" ? "created" : "written";
        EXPECT_TRUE(endsWith(r.console, "\nError \"" + target + "\" can't be " + verb + "\n")) << r.console;
        EXPECT_EQ(readFour(dir), before);
        EXPECT_EQ(listing(dir.path()), namesOf(before));
    }
}
