// Destinations written whole or not at all: modes, symbolic links, devices,
// a directory removed under the writer, and processes that are interrupted
// or write one destination at the same time.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "output/temporary_cleanup.h"
#include "output/whole_file.h"
#include "test_util.h"

namespace {

using testutil::isLink;
using testutil::modeOf;
using testutil::listing;
using testutil::readFile;
using testutil::writeText;
using vorla::CommitResult;
using vorla::DestinationKind;
using vorla::OpenResult;
using vorla::WholeFileOutput;

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous_); }

private:
    mode_t previous_;
};

bool writeAll(WholeFileOutput& out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out.file()) == text.size();
}

TEST(WholeFile, ResolvesDestinations) {
    testutil::TempDir dir;
    writeText(dir.file("old.c"), "old");
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    writeText(dir.file("sub/real.c"), "real");
    ASSERT_EQ(::symlink("sub/real.c", dir.file("one.c").c_str()), 0);
    // A relative link is relative to the directory of the link itself.
    ASSERT_EQ(::symlink("real.c", dir.file("sub/rel.c").c_str()), 0);
    ASSERT_EQ(::symlink("sub/rel.c", dir.file("two.c").c_str()), 0);
    ASSERT_EQ(::symlink("made.c", dir.file("sub/dangling.c").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("old.c").c_str(), dir.file("abs.c").c_str()), 0);
    ASSERT_EQ(::symlink("loop.c", dir.file("loop.c").c_str()), 0);
    ASSERT_EQ(::symlink("sub", dir.file("dirlink").c_str()), 0);

    struct Case {
        std::string path;
        DestinationKind kind;
        std::string finalPath;
    };
    const std::string d = dir.path() + "/";
    const std::vector<Case> cases = {
        {d + "old.c", DestinationKind::replaced, d + "old.c"},
        {d + "new.c", DestinationKind::absent, d + "new.c"},
        {d + "one.c", DestinationKind::replaced, d + "sub/real.c"},
        {d + "two.c", DestinationKind::replaced, d + "sub/real.c"},
        {d + "sub/dangling.c", DestinationKind::absent, d + "sub/made.c"},
        {d + "abs.c", DestinationKind::replaced, d + "old.c"},
        {d + "loop.c", DestinationKind::direct, d + "loop.c"},
        {d + "dirlink", DestinationKind::direct, d + "dirlink"},
        {d + "sub", DestinationKind::direct, d + "sub"},
        {d + "new/", DestinationKind::direct, d + "new/"},
        {d + "old.c/x.c", DestinationKind::direct, d + "old.c/x.c"},
        {"/dev/null", DestinationKind::direct, "/dev/null"},
        {"", DestinationKind::direct, ""},
        {"plain.c", DestinationKind::absent, "plain.c"},
    };
    for (const Case& c : cases) {
        const vorla::Destination got = vorla::resolveDestination(c.path.c_str());
        EXPECT_EQ(got.kind, c.kind) << c.path;
        EXPECT_EQ(got.finalPath, c.finalPath) << c.path;
    }
}

// Every name the program makes beside an output carries the mark ".vorla-",
// which no user's file has, and fits a directory's 255 bytes.
TEST(WholeFile, TemporaryNamesStayBesideTheDestinationAndFitADirectory) {
    EXPECT_EQ(vorla::temporaryPattern("out.c"), ".out.c.vorla-XXXXXX");
    EXPECT_EQ(vorla::temporaryPattern("a/b/out.c"), "a/b/.out.c.vorla-XXXXXX");
    EXPECT_EQ(vorla::temporaryPattern("/out.c"), "/.out.c.vorla-XXXXXX");
    EXPECT_EQ(vorla::keptPattern("a/out.c"), "a/.out.c.vorla-kept-XXXXXX");
    const std::string longName(255, 'n');
    for (const std::string& pattern : {vorla::temporaryPattern("d/" + longName), vorla::keptPattern("d/" + longName)}) {
        EXPECT_LE(pattern.size(), 2u + 255u) << pattern;
        EXPECT_EQ(pattern.substr(0, 3), "d/.");
    }
    EXPECT_EQ(vorla::keptPattern("d/" + longName).size(), 2u + 255u);
}

// The new file's mode: an existing destination's own, or that of an
// ordinary new file under the umask; a symbolic link keeps being a link.
TEST(WholeFile, CommitKeepsModesAndLinks) {
    testutil::TempDir dir;
    const UmaskScope mask(027);
    writeText(dir.file("old.c"), "old text that is longer than the new one");
    ASSERT_EQ(::chmod(dir.file("old.c").c_str(), 0604), 0);
    writeText(dir.file("target.c"), "target");
    ASSERT_EQ(::chmod(dir.file("target.c").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("target.c", dir.file("link.c").c_str()), 0);
    ASSERT_EQ(::symlink("made.c", dir.file("dangling.c").c_str()), 0);

    struct Case {
        std::string destination, written, reads;
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {"old.c", "old.c", "old.c", 0604},
        {"new.c", "new.c", "new.c", 0640},
        {"link.c", "target.c", "link.c", 0755},
        {"dangling.c", "made.c", "dangling.c", 0640},
    };
    for (const Case& c : cases) {
        WholeFileOutput out;
        ASSERT_EQ(out.open(dir.file(c.destination).c_str()), OpenResult::opened) << c.destination;
        EXPECT_FALSE(out.isDirect());
        ASSERT_TRUE(writeAll(out, "new " + c.destination));
        EXPECT_EQ(out.commit(), CommitResult::committed) << c.destination;
        EXPECT_EQ(readFile(dir.file(c.reads)), "new " + c.destination) << c.destination;
        EXPECT_EQ(modeOf(dir.file(c.written)), c.mode) << c.destination;
    }
    EXPECT_TRUE(isLink(dir.file("link.c")));
    if (::geteuid() == 0) {
        // Root replacing another user's file gives the new one that owner.
        ASSERT_EQ(::chown(dir.file("old.c").c_str(), 1234, 5678), 0);
        WholeFileOutput out;
        ASSERT_EQ(out.open(dir.file("old.c").c_str()), OpenResult::opened);
        ASSERT_EQ(out.commit(), CommitResult::committed);
        struct stat info;
        ASSERT_EQ(::stat(dir.file("old.c").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 5678u);
        EXPECT_EQ(info.st_mode & 07777, 0604u);
    }
    EXPECT_TRUE(isLink(dir.file("dangling.c")));
    EXPECT_EQ(listing(dir.path()),
              (std::set<std::string>{"old.c", "new.c", "target.c", "link.c", "dangling.c", "made.c"}));
}

// While it is written the text is only in the temporary file; abandoning it
// (or dropping the writer) leaves the destination as it was.
TEST(WholeFile, AbandonLeavesTheOldFileAndNoTemporary) {
    testutil::TempDir dir;
    writeText(dir.file("out.c"), "old");
    // Opens and writes "new", checks that only the temporary file holds it.
    const auto writeNew = [&](WholeFileOutput& out) {
        ASSERT_EQ(out.open(dir.file("out.c").c_str()), OpenResult::opened);
        ASSERT_TRUE(writeAll(out, "new"));
        ASSERT_EQ(std::fflush(out.file()), 0);
        const std::string temporary = out.temporaryPath();
        EXPECT_EQ(temporary.rfind(dir.file(".out.c."), 0), 0u) << temporary;
        EXPECT_EQ(readFile(temporary), "new");
        EXPECT_EQ(readFile(dir.file("out.c")), "old");
    };
    {
        WholeFileOutput out;
        writeNew(out);
        out.abandon();
        EXPECT_EQ(out.file(), nullptr);
        EXPECT_EQ(readFile(dir.file("out.c")), "old");
        EXPECT_EQ(listing(dir.path()), std::set<std::string>{"out.c"});
    }
    {
        WholeFileOutput out;
        writeNew(out);
    }
    EXPECT_EQ(readFile(dir.file("out.c")), "old");
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"out.c"});
}

// A process keeps the names of at most kTemporarySlots temporary files at
// once for its signal handlers; every commit or abandon gives its place back.
TEST(WholeFile, TemporaryPlacesAreGivenBack) {
    testutil::TempDir dir;
    for (int i = 0; i < 12; ++i) {
        WholeFileOutput out;
        ASSERT_EQ(out.open(dir.file("out.c").c_str()), OpenResult::opened) << i;
        if (i % 3 == 0) {
            out.abandon();
        } else if (i % 3 == 1) {
            ASSERT_EQ(out.commit(), CommitResult::committed);
        }
    }
    constexpr std::size_t kSlots = vorla::kTemporarySlots;
    std::vector<WholeFileOutput> open(kSlots + 1);
    for (std::size_t i = 0; i < kSlots; ++i) {
        ASSERT_EQ(open[i].open(dir.file("f" + std::to_string(i) + ".c").c_str()), OpenResult::opened) << i;
    }
    const std::string last = dir.file("f" + std::to_string(kSlots) + ".c");
    EXPECT_EQ(open[kSlots].open(last.c_str()), OpenResult::cantCreate);
    EXPECT_EQ(listing(dir.path()).size(), kSlots + 1);  // out.c and a temporary file per place
    open[0].abandon();
    EXPECT_EQ(open[kSlots].open(last.c_str()), OpenResult::opened);
}

// The cleanup at exit removes only the files of the process that registered
// them: a child forked by a run (to start a tool, say) that exits leaves its
// parent's temporary file in place. The run is a child of the test, so that
// the test's own process registers nothing.
TEST(WholeFile, ForkedChildThatExitsLeavesItsParentsTemporary) {
    testutil::TempDir dir;
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        WholeFileOutput out;
        if (out.open(dir.file("out.c").c_str()) != OpenResult::opened) ::_exit(2);
        const pid_t child = ::fork();
        if (child == 0) std::exit(0);  // runs the cleanup at exit
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) ::_exit(3);
        const bool kept = testutil::fileExists(out.temporaryPath());
        out.abandon();
        ::_exit(kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the child's exit removed its parent's temporary file";
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{});
}

TEST(WholeFile, DevicesAreWrittenDirectly) {
    WholeFileOutput null;
    ASSERT_EQ(null.open("/dev/null"), OpenResult::opened);
    EXPECT_TRUE(null.isDirect());
    EXPECT_TRUE(null.temporaryPath().empty());
    ASSERT_TRUE(writeAll(null, "text"));
    EXPECT_EQ(null.commit(), CommitResult::committed);

    if (testutil::fileExists("/dev/full")) {
        WholeFileOutput full;
        ASSERT_EQ(full.open("/dev/full"), OpenResult::opened);
        EXPECT_TRUE(full.isDirect());
        if (std::fwrite("text", 1, 4, full.file()) != 4) {
        }
        EXPECT_EQ(full.commit(), CommitResult::cantWrite);
    }
}

TEST(WholeFile, FailuresToCreateAndToRename) {
    testutil::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("folder.c").c_str(), 0755), 0);
    for (const std::string& bad : {dir.file("no/such/out.c"), dir.file("folder.c"), std::string()}) {
        WholeFileOutput out;
        EXPECT_EQ(out.open(bad.c_str()), OpenResult::cantCreate) << bad;
        EXPECT_EQ(out.file(), nullptr);
    }

    // The directory is removed while the file is written: the rename fails.
    ASSERT_EQ(::mkdir(dir.file("gone").c_str(), 0755), 0);
    WholeFileOutput out;
    ASSERT_EQ(out.open(dir.file("gone/out.c").c_str()), OpenResult::opened);
    ASSERT_TRUE(writeAll(out, "text"));
    ASSERT_EQ(::unlink(out.temporaryPath().c_str()), 0);
    ASSERT_EQ(::rmdir(dir.file("gone").c_str()), 0);
    EXPECT_EQ(out.commit(), CommitResult::cantWrite);
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"folder.c"});
}

TEST(WholeFile, DestinationIdentityIsTheFileTheRenameReplaces) {
    testutil::TempDir dir;
    writeText(dir.file("texture.bmp"), "picture");
    ASSERT_EQ(::symlink("texture.bmp", dir.file("link.c").c_str()), 0);
    vorla::FileIdentity texture;
    ASSERT_TRUE(vorla::identityOfPath(dir.file("texture.bmp").c_str(), texture));

    WholeFileOutput out;
    ASSERT_EQ(out.open(dir.file("link.c").c_str()), OpenResult::opened);
    vorla::FileIdentity destination;
    ASSERT_TRUE(out.destinationIdentity(destination));
    EXPECT_EQ(destination, texture);
    out.abandon();
    EXPECT_EQ(readFile(dir.file("texture.bmp")), "picture");

    // A new destination has none until a file appears under its name.
    WholeFileOutput fresh;
    ASSERT_EQ(fresh.open(dir.file("new.c").c_str()), OpenResult::opened);
    EXPECT_FALSE(fresh.destinationIdentity(destination));
    ASSERT_EQ(::link(dir.file("texture.bmp").c_str(), dir.file("new.c").c_str()), 0);
    ASSERT_TRUE(fresh.destinationIdentity(destination));
    EXPECT_EQ(destination, texture);

    WholeFileOutput device;
    ASSERT_EQ(device.open("/dev/null"), OpenResult::opened);
    EXPECT_FALSE(device.destinationIdentity(destination));
}

// A child that writes part of a destination and is then stopped by a
// signal: the destination holds its old text, no temporary file is left
// and the child ended by that very signal.
TEST(WholeFileProcess, InterruptedWriterLeavesTheOldFile) {
    struct Case {
        int signal;
        bool raisedByChild;
    };
    for (const Case& c : {Case{SIGTERM, true}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGTERM, false}}) {
        testutil::TempDir dir;
        const std::string destination = dir.file("out.c");
        writeText(destination, "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            ::alarm(20);
            // As a program started in the foreground has it, whatever the
            // test runner was started with; a handler that an earlier test
            // of this process installed stays, since open() installs it once.
            struct sigaction current;
            if (::sigaction(c.signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
                std::signal(c.signal, SIG_DFL);
            }
            WholeFileOutput out;
            if (out.open(destination.c_str()) != OpenResult::opened) ::_exit(3);
            const std::string block(4096, 'x');
            std::fwrite(block.data(), 1, block.size(), out.file());
            std::fflush(out.file());
            if (c.raisedByChild) std::raise(c.signal);
            if (::write(ready[1], "r", 1) != 1) ::_exit(4);
            for (;;) {
                std::fwrite(block.data(), 1, block.size(), out.file());
                if (::ftell(out.file()) > (64 << 20)) std::rewind(out.file());
            }
        }
        ::close(ready[1]);
        char byte;
        if (!c.raisedByChild) {
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
            ASSERT_EQ(::kill(pid, c.signal), 0);
        }
        ::close(ready[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << c.signal << " status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(readFile(destination), "old");
        EXPECT_EQ(listing(dir.path()), std::set<std::string>{"out.c"}) << "signal " << c.signal;
    }
}

// Runs `body` in a child process (ended by a 20 s alarm at the latest) and
// returns its wait status.
template <typename Body>
int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        ::_exit(body());
    }
    int status = -1;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

// Other ways a writer ends: exit() without a commit leaves no temporary
// file; a signal the program was started with ignored (as under nohup)
// stays ignored, and the writer goes on to commit.
TEST(WholeFileProcess, ExitAndIgnoredSignals) {
    testutil::TempDir dir;
    const std::string destination = dir.file("out.c");
    writeText(destination, "old");
    int status = inChild([&] {
        // Never destroyed, as an object whose destructor exit() skips.
        WholeFileOutput* out = new WholeFileOutput();
        if (out->open(destination.c_str()) != OpenResult::opened) return 3;
        std::fputs("part", out->file());
        std::fflush(out->file());
        std::exit(7);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(readFile(destination), "old");
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"out.c"});

    status = inChild([&] {
        std::signal(SIGHUP, SIG_IGN);
        WholeFileOutput out;
        if (out.open(destination.c_str()) != OpenResult::opened) return 3;
        std::raise(SIGHUP);
        std::fputs("whole", out.file());
        return out.commit() == CommitResult::committed ? 0 : 5;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(destination), "whole");
}

// Several processes write different contents to one destination at once,
// each in many small pieces: the destination is always one whole content.
TEST(WholeFileProcess, ParallelWritersLeaveOneWholeFile) {
    constexpr int kWriters = 8;
    constexpr std::size_t kBytes = 256 * 1024;
    testutil::TempDir dir;
    const std::string destination = dir.file("out.c");
    std::vector<std::string> contents;
    for (int w = 0; w < kWriters; ++w) {
        contents.push_back(std::string(kBytes + static_cast<std::size_t>(w) * 100, static_cast<char>('a' + w)));
    }
    for (int round = 0; round < 5; ++round) {
        std::vector<pid_t> pids;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::alarm(60);
                WholeFileOutput out;
                if (out.open(destination.c_str()) != OpenResult::opened) ::_exit(3);
                const std::string& text = contents[static_cast<std::size_t>(w)];
                for (std::size_t at = 0; at < text.size(); at += 512) {
                    std::fwrite(text.data() + at, 1, std::min<std::size_t>(512, text.size() - at), out.file());
                    std::fflush(out.file());
                }
                ::_exit(out.commit() == CommitResult::committed ? 0 : 5);
            }
            pids.push_back(pid);
        }
        for (pid_t pid : pids) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const std::string got = readFile(destination);
        bool whole = false;
        for (const std::string& c : contents) whole = whole || got == c;
        EXPECT_TRUE(whole) << "round " << round << ": " << got.size() << " bytes";
        EXPECT_EQ(listing(dir.path()), std::set<std::string>{"out.c"});
    }
}

}  // namespace
