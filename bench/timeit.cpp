// Times commands as processes: one warm-up run of each, then timed runs,
// each a fork and exec with standard output sent to a file. Several commands
// are timed in turns (round r runs every command that still has runs to go,
// in the order given), so a change in the machine's load falls on all of
// them alike. For each command, one line:
//   median_ms min_ms max_ms maxrss_kb
//
//   vorla_timeit [-n RUNS] [-C DIRECTORY] [-u] COMMAND [:: COMMAND]...
//   COMMAND: [-n RUNS] [-o STDOUT_FILE] [-r FILE] -- PROGRAM ARGS...
//
// -n gives the timed runs (7 by default; a command's own -n overrides it),
// -o the file standard output goes to (/dev/null by default), -r a file
// removed before every run of that command, outside the timed span (the
// command then creates its output anew each time); -C the directory the
// commands run in, and against which -o and -r are taken; -u times each run
// by the CPU time the process used (user + system, as wait4 reports it)
// instead of the time that passed, so that other work on a shared machine
// counts for less. A run that exits
// with another status than its warm-up did ends the timing with status 1.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Command {
    int runs = -1;
    const char* outPath = "/dev/null";
    const char* removed = nullptr;
    std::vector<char*> argv;  // NULL-terminated
    int status = 0;           // of the warm-up run
    std::vector<double> times;
    long maxRssKb = 0;
};

double nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run; returns the exit status (-1 when it did not exit normally or
// could not be started) and its time and peak RSS.
int runOnce(Command& c, const char* directory, bool cpuTime, double& elapsedMs, long& rssKb) {
    if (c.removed != nullptr) {
        const std::string path = directory != nullptr && c.removed[0] != '/'
                                     ? std::string(directory) + "/" + c.removed
                                     : std::string(c.removed);
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    }
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (directory != nullptr && chdir(directory) != 0) _exit(126);
        const int fd = open(c.outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
        close(fd);
        execvp(c.argv[0], c.argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    elapsedMs = nowMs() - start;
    if (cpuTime) {
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
        elapsedMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    }
    rssKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [-n RUNS] [-C DIRECTORY] [-u] COMMAND [:: COMMAND]...\n"
                 "  COMMAND: [-n RUNS] [-o STDOUT_FILE] [-r FILE] -- PROGRAM ARGS...\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int defaultRuns = 7;
    const char* directory = nullptr;
    bool cpuTime = false;
    int i = 1;
    while (i < argc) {
        if (std::strcmp(argv[i], "-u") == 0) {
            cpuTime = true;
            ++i;
        } else if (i + 1 < argc && std::strcmp(argv[i], "-n") == 0) {
            defaultRuns = std::atoi(argv[i + 1]);
            i += 2;
        } else if (i + 1 < argc && std::strcmp(argv[i], "-C") == 0) {
            directory = argv[i + 1];
            i += 2;
        } else {
            break;
        }
    }
    std::vector<Command> commands;
    while (i < argc) {
        Command c;
        for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
            if (std::strcmp(argv[i], "-n") == 0) {
                c.runs = std::atoi(argv[i + 1]);
            } else if (std::strcmp(argv[i], "-o") == 0) {
                c.outPath = argv[i + 1];
            } else if (std::strcmp(argv[i], "-r") == 0) {
                c.removed = argv[i + 1];
            } else {
                return usage(argv[0]);
            }
        }
        if (i >= argc || std::strcmp(argv[i], "--") != 0) return usage(argv[0]);
        ++i;
        for (; i < argc && std::strcmp(argv[i], "::") != 0; ++i) c.argv.push_back(argv[i]);
        if (i < argc) ++i;  // past "::"
        if (c.argv.empty()) return usage(argv[0]);
        c.argv.push_back(nullptr);
        if (c.runs < 0) c.runs = defaultRuns;
        if (c.runs < 1) return usage(argv[0]);
        commands.push_back(std::move(c));
    }
    if (commands.empty()) return usage(argv[0]);

    double elapsed = 0;
    long rss = 0;
    for (Command& c : commands) {
        c.status = runOnce(c, directory, cpuTime, elapsed, rss);
        if (c.status < 0) {
            std::fprintf(stderr, "%s: %s could not be run\n", argv[0], c.argv[0]);
            return 1;
        }
    }
    int rounds = 0;
    for (const Command& c : commands) rounds = std::max(rounds, c.runs);
    for (int r = 0; r < rounds; ++r) {
        for (Command& c : commands) {
            if (r >= c.runs) continue;
            const int status = runOnce(c, directory, cpuTime, elapsed, rss);
            if (status != c.status) {
                std::fprintf(stderr, "%s: %s ended with status %d, its warm-up with %d\n", argv[0], c.argv[0],
                             status, c.status);
                return 1;
            }
            c.times.push_back(elapsed);
            c.maxRssKb = std::max(c.maxRssKb, rss);
        }
    }
    for (Command& c : commands) {
        std::sort(c.times.begin(), c.times.end());
        const std::size_t n = c.times.size();
        const double median = n % 2 == 1 ? c.times[n / 2] : (c.times[n / 2 - 1] + c.times[n / 2]) / 2;
        std::printf("%.3f %.3f %.3f %ld\n", median, c.times.front(), c.times.back(), c.maxRssKb);
    }
    return 0;
}
