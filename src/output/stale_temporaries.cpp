/*
 * Lists the directory of an output, picks entries by name, and opens each match to test type, age
 * and lock before unlinking it. An entry that fails a test is skipped, and a directory that cannot
 * be opened gives an empty list.
 */
#include "output/stale_temporaries.h"

#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/whole_file.h"

namespace vorla {

namespace {

// The six characters mkstemp puts in place of "XXXXXX".
constexpr std::size_t kRandomCharacters = 6;

[[nodiscard]] bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The file is old and nobody holds it locked: a non-blocking lock succeeds
// only when no other open file holds one.
[[nodiscard]] bool isLeftBehind(const std::string& path, std::time_t now) {
    // O_NOFOLLOW makes a symbolic link fail here, and O_NONBLOCK keeps a FIFO with a matching name
    // from stalling the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // A file modified 299 seconds ago stays, one at 300 qualifies; a modification time in the
    // future gives a negative age and stays.
    const bool old = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime >= kStaleTemporarySeconds;
    const bool unlocked = old && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unlocked;
}

}  // namespace

[[nodiscard]] bool isTemporaryName(const std::string& entry, const std::string& stem) {
    const std::string prefix = "." + stem + "." + kNameMark;
    // For the stem "out.c" the prefix takes 13 characters, so only entries of 19 match;
    // ".out.c.vorla-lock" has 17.
    const std::size_t size = prefix.size() + kRandomCharacters;
    if (stem.empty() || entry.size() != size || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = size - kRandomCharacters; i < size; ++i) {
        if (!isLetterOrDigit(entry[i])) return false;
    }
    return true;
}

std::vector<std::string> removeStaleTemporaries(const std::string& finalPath) {
    std::vector<std::string> removed;
    const std::string directory = directoryPart(finalPath);
    const std::string stem = temporaryStem(finalPath);
    // A bare file name has an empty directory part, which opendir would reject.
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) return removed;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name, stem)) continue;
        const std::string path = directory + name;
        if (isLeftBehind(path, now) && ::unlink(path.c_str()) == 0) removed.push_back(path);
    }
    ::closedir(listing);
    return removed;
}

}  // namespace vorla
