/*
 * Works out an absolute name part by part, asking the file system only whether a part exists and
 * is a link. resolvedName moves parts from `pending`, still to be looked at, to `done`, already
 * settled; a symbolic link is taken off `done` again and its target's parts go back into
 * `pending`. The loop ends when nothing is pending, and joined makes the text from `done`.
 */
#include "output/resolved_name.h"

#include <climits>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorla {

namespace {

constexpr int kMaxLinks = 40;

// The parts of a path between its '/'.
void pushParts(const std::string& path, std::deque<std::string>& parts) {
    std::deque<std::string> split;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) split.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // Goes in front, in order: a link's target must be walked before the parts that followed the
    // link, and the working directory before a relative path's own parts.
    parts.insert(parts.begin(), split.begin(), split.end());
}

std::string joined(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& p : parts) path += "/" + p;
    return path.empty() ? "/" : path;
}

}  // namespace

std::string resolvedName(const char* path) {
    std::deque<std::string> pending;
    pushParts(path, pending);
    std::vector<std::string> done;
    if (path[0] != '/') {
        std::vector<char> cwd(PATH_MAX + 1);
        if (::getcwd(cwd.data(), cwd.size()) != nullptr) pushParts(cwd.data(), pending);
    }
    int links = 0;
    bool exists = true;  // every part so far names an existing file
    while (!pending.empty()) {
        const std::string part = pending.front();
        pending.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            if (!done.empty()) done.pop_back();
            exists = true;  // the next part's look decides again
            continue;
        }
        done.push_back(part);
        if (!exists) continue;
        const std::string current = joined(done);
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0) {
            exists = false;
            continue;
        }
        // The limit ends the walk for links that point at each other; past it a link's name stays
        // as written.
        if (!S_ISLNK(info.st_mode) || links >= kMaxLinks) continue;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        // readlink cuts a long target without saying so, so a full buffer counts as unreadable and
        // the link's own name stays.
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) continue;
        ++links;
        done.pop_back();
        const std::string link(target.data(), static_cast<std::size_t>(n));
        // A relative target starts from the link's directory, which `done` holds now: /x/l
        // pointing to ../y leaves x in `done`, and ".." then "y" give /y.
        if (link[0] == '/') done.clear();
        pushParts(link, pending);
    }
    return joined(done);
}

}  // namespace vorla
