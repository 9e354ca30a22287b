// Times a command as a process: one warm-up run, then N timed runs, each a
// fork and exec with standard output sent to a file. Prints the median, the
// fastest and the slowest wall-clock time in milliseconds and the largest
// resident set size any run reached (kB), on one line:
//   median_ms min_ms max_ms maxrss_kb
//   vorla_timeit [-n RUNS] [-o STDOUT_FILE] [-C DIRECTORY] [-r FILE] -- PROGRAM ARGS...
// -r removes FILE (relative to DIRECTORY) before every run, outside the timed
// span: the command then creates its output anew each time.
// A run that exits with a status other than 0 or 1 ends the timing with
// status 1 (the converter exits 1 when the scene it converts is damaged,
// which the benchmark inputs are not; the caller checks the output).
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

double nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run; returns the exit status (or -1) and the run's peak RSS.
int runOnce(char** argv, const char* outPath, const char* directory, const char* removed, long& maxRssKb) {
    if (removed != nullptr) {
        const std::string path = directory != nullptr && removed[0] != '/' ? std::string(directory) + "/" + removed
                                                                           : std::string(removed);
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    }
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (directory != nullptr && chdir(directory) != 0) _exit(126);
        const int fd = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
        close(fd);
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    maxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    const char* outPath = "/dev/null";
    const char* directory = nullptr;
    const char* removed = nullptr;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (i + 1 >= argc) break;
        if (std::strcmp(argv[i], "-n") == 0) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-o") == 0) {
            outPath = argv[++i];
        } else if (std::strcmp(argv[i], "-C") == 0) {
            directory = argv[++i];
        } else if (std::strcmp(argv[i], "-r") == 0) {
            removed = argv[++i];
        } else {
            break;
        }
    }
    if (i >= argc || runs < 1) {
        std::fprintf(stderr, "usage: %s [-n RUNS] [-o STDOUT_FILE] [-C DIRECTORY] [-r FILE] -- PROGRAM ARGS...\n",
                     argv[0]);
        return 2;
    }
    char** command = argv + i;
    long rss = 0, maxRss = 0;
    const int warm = runOnce(command, outPath, directory, removed, rss);
    if (warm != 0 && warm != 1) {
        std::fprintf(stderr, "%s: %s ended with status %d\n", argv[0], command[0], warm);
        return 1;
    }
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const double start = nowMs();
        const int status = runOnce(command, outPath, directory, removed, rss);
        const double elapsed = nowMs() - start;
        if (status != warm) {
            std::fprintf(stderr, "%s: %s ended with status %d\n", argv[0], command[0], status);
            return 1;
        }
        times.push_back(elapsed);
        maxRss = std::max(maxRss, rss);
    }
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("%.3f %.3f %.3f %ld\n", median, times.front(), times.back(), maxRss);
    return 0;
}
