// Helpers for running the converter in tests: a private directory, in-process
// runs with captured console text, and runs of the program as a process.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cli/run.h"

namespace testutil {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The permission bits of the file `path` reaches; 0 when there is none.
inline mode_t modeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

inline bool isLink(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The names in a directory, without "." and "..".
inline std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        ::closedir(d);
    }
    return names;
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/vorla-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made != nullptr ? made : "/tmp";
    }
    ~TempDir() {
        if (path_ != "/tmp") {
            const std::string command = "rm -rf '" + path_ + "'";
            if (std::system(command.c_str()) != 0) {
            }
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct RunResult {
    int status = -1;
    std::string console;
};

// Runs the conversion in this process; argument 0 is "vorla".
inline RunResult runInProcess(const std::vector<std::string>& args, const vorla::RunSettings& settings = {}) {
    std::vector<const char*> argv{"vorla"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    RunResult result;
    std::FILE* console = std::tmpfile();
    result.status = vorla::runVorla(static_cast<int>(argv.size() - 1), argv.data(), console, settings);
    std::fflush(console);
    std::rewind(console);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, console)) > 0) result.console.append(buffer, n);
    std::fclose(console);
    return result;
}

// In a forked child: moves to `directory`, arms the time limit (none for 0)
// and runs `program` with `args` (argv[0] is `program`); never returns.
[[noreturn]] inline void execInChild(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& directory, unsigned timeLimitSeconds) {
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    if (timeLimitSeconds != 0) ::alarm(timeLimitSeconds);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Runs a program as a process in `directory`, its standard output captured
// (standard input is empty). argv[0] is `program`. With a time limit, a
// process still running after that many seconds is ended by SIGALRM
// (status 128 + 14).
inline RunResult runProcess(const std::string& program, const std::vector<std::string>& args,
                            const std::string& directory = ".", unsigned timeLimitSeconds = 0) {
    RunResult result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        execInChild(program, args, directory, timeLimitSeconds);
    }
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) result.console.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

// Everything that `body` writes through a TextWriter, as text.
template <typename Body>
std::string captureWriter(Body body) {
    std::FILE* f = std::tmpfile();
    {
        vorla::TextWriter w;
        w.attach(f);
        body(w);
    }
    std::rewind(f);
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

inline std::string vorlaBinary() { return VORLA_BINARY; }
inline std::string sourceDir() { return VORLA_SOURCE_DIR; }

}  // namespace testutil
