// The converter's destination as other processes see it: written whole or
// not at all when the run is killed or several runs write it at once, modes
// and symbolic links of the file replaced, a texture never replaced, and a
// scene or a destination directory changed under the run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/input.h"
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
    return mainChunk({editor(std::move(editorChunks)), keyframer()}).bytes();
}

scene::Bytes texturedScene(const std::string& textureName) {
    using namespace scene;
    return mainChunk({editor({material("Skin", textureName),
                              meshObject("Box", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2, 7}})}),
                      keyframer()})
        .bytes();
}

// The names in `dir` that are temporary files of the destination `name`.
std::set<std::string> temporaries(const std::string& dir, const std::string& name) {
    std::set<std::string> found;
    for (const std::string& n : listing(dir)) {
        if (n.compare(0, name.size() + 2, "." + name + ".") == 0) found.insert(n);
    }
    return found;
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
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            ::alarm(60);
            const std::string program = testutil::vorlaBinary();
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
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
            seen = !temporaries(dir.path(), "out.c").empty();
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
