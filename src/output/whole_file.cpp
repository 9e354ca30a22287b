#include "output/whole_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "output/temporary_cleanup.h"

namespace vorla {

namespace {

// The kernel's own limit on a chain of symbolic links.
constexpr int kMaxLinks = 40;
// A name in a directory holds at most 255 bytes; "." and
// ".vorla-kept-XXXXXX", the longest the program adds, take 19.
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kTemporaryExtraBytes = 19;

int renameWith(const RenameFunction& renameFile, const char* from, const char* to) {
    return renameFile ? renameFile(from, to) : ::rename(from, to);
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

const char kNameMark[] = "vorla-";

std::string directoryPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string temporaryStem(const std::string& finalPath) {
    std::string name = finalPath.substr(directoryPart(finalPath).size());
    if (name.size() > kMaxNameBytes - kTemporaryExtraBytes) name.resize(kMaxNameBytes - kTemporaryExtraBytes);
    return name;
}

Destination resolveDestination(const char* path) {
    Destination d;
    d.finalPath = path;
    if (d.finalPath.empty() || d.finalPath.back() == '/') return d;
    std::string current = d.finalPath;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                d.kind = DestinationKind::absent;
                d.finalPath = current;
            }
            return d;
        }
        if (S_ISREG(info.st_mode)) {
            d.kind = DestinationKind::replaced;
            d.finalPath = current;
            return d;
        }
        if (!S_ISLNK(info.st_mode)) return d;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return d;
        const std::string link(target.data(), static_cast<std::size_t>(n));
        current = link[0] == '/' ? link : directoryPart(current) + link;
        if (current.back() == '/') return d;
    }
    return d;
}

std::string temporaryPattern(const std::string& finalPath) {
    return directoryPart(finalPath) + "." + temporaryStem(finalPath) + "." + kNameMark + "XXXXXX";
}

std::string keptPattern(const std::string& finalPath) {
    return directoryPart(finalPath) + "." + temporaryStem(finalPath) + "." + kNameMark + "kept-XXXXXX";
}

WholeFileOutput::~WholeFileOutput() { abandon(); }

OpenResult WholeFileOutput::open(const char* destination) {
    abandon();
    renamed_ = false;
    keptPath_.clear();
    const Destination d = resolveDestination(destination);
    kind_ = d.kind;
    finalPath_ = d.finalPath;
    if (kind_ == DestinationKind::direct) {
        file_ = std::fopen(destination, "wb");
        return file_ != nullptr ? OpenResult::opened : OpenResult::cantCreate;
    }

    mode_t mode = 0666 & ~currentUmask();
    struct stat old;
    const bool replacing = kind_ == DestinationKind::replaced && ::stat(finalPath_.c_str(), &old) == 0;
    if (replacing) mode = old.st_mode & 07777;

    installTemporaryCleanup();
    std::string name = temporaryPattern(finalPath_);
    int fd;
    {
        // A signal between the creation and the registration would leave
        // the file behind: it waits until the name is registered.
        TerminatingSignalsHeld held;
        fd = ::mkstemp(&name[0]);
        // Held until the file is closed: a run that finds the file unlocked
        // knows that its writer is gone. A new file takes the lock at once.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            ::unlink(name.c_str());
            fd = -1;
        }
        if (fd >= 0) {
            cleanupSlot_ = registerTemporary(name.c_str());
            if (cleanupSlot_ < 0) {
                ::close(fd);
                ::unlink(name.c_str());
            }
        }
    }
    if (fd < 0 || cleanupSlot_ < 0) {
        forget();
        return OpenResult::cantCreate;
    }
    temporaryPath_ = name;
    // The replaced file keeps its owner where this process may give it
    // (root may; another user only a group of their own): otherwise the new
    // file is the writer's own, as a newly created one would be.
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        }
    }
    // After the owner: a change of owner clears the set-user-ID bits.
    if (::fchmod(fd, mode) != 0 || (file_ = ::fdopen(fd, "wb")) == nullptr) {
        if (file_ == nullptr) ::close(fd);
        abandon();
        return OpenResult::cantCreate;
    }
    return OpenResult::opened;
}

bool WholeFileOutput::destinationIdentity(FileIdentity& out) const {
    struct stat info;
    if (kind_ == DestinationKind::direct || temporaryPath_.empty() || ::lstat(finalPath_.c_str(), &info) != 0) {
        return false;
    }
    out = identityOf(info);
    return true;
}

CommitResult WholeFileOutput::commit() {
    if (!close()) return CommitResult::cantWrite;
    return rename();
}

bool WholeFileOutput::close() {
    if (file_ == nullptr) return closedWhole_;
    bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    // On the disk before the renames begin: the renames are then all that
    // stands between the old set and the new one.
    if (written && kind_ != DestinationKind::direct && ::fsync(::fileno(file_)) != 0) written = false;
    if (std::fclose(file_) != 0) written = false;
    file_ = nullptr;
    if (!written) abandon();
    closedWhole_ = written;
    return written;
}

CommitResult WholeFileOutput::rename(const RenameFunction& renameFile) {
    if (file_ != nullptr || !closedWhole_) {
        abandon();
        return CommitResult::cantWrite;
    }
    closedWhole_ = false;
    if (kind_ == DestinationKind::direct) {
        forget();
        return CommitResult::committed;
    }
    {
        // A signal during the rename ends the program after it, with the
        // new file in place, rather than removing a name already renamed.
        TerminatingSignalsHeld held;
        if (renameWith(renameFile, temporaryPath_.c_str(), finalPath_.c_str()) == 0) {
            releaseTemporary(cleanupSlot_);
            forget();
            renamed_ = true;
            return CommitResult::committed;
        }
    }
    abandon();
    return CommitResult::cantWrite;
}

void WholeFileOutput::abandon() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    closedWhole_ = false;
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    releaseTemporary(cleanupSlot_);
    forget();
}

void WholeFileOutput::forget() {
    temporaryPath_.clear();
    cleanupSlot_ = -1;
}

bool WholeFileOutput::keep() {
    dropKept();
    struct stat info;
    if (kind_ == DestinationKind::direct || ::lstat(finalPath_.c_str(), &info) != 0) return kind_ != DestinationKind::replaced || errno == ENOENT;
    if (!S_ISREG(info.st_mode)) return false;
    // A free name of the pattern: mkstemp finds one, the link takes its
    // place (a name taken meanwhile by another writer makes it try again).
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = keptPattern(finalPath_);
        const int fd = ::mkstemp(&name[0]);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(name.c_str());
        if (::link(finalPath_.c_str(), name.c_str()) == 0) {
            keptPath_ = name;
            return true;
        }
        // A file system without hard links (FAT) keeps nothing: the rename
        // goes on as it did before there was an undo. A file mounted over
        // the name (EXDEV) cannot be renamed over either.
        if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

bool WholeFileOutput::undo(const RenameFunction& renameFile) {
    if (!renamed_) return true;
    const bool undone = keptPath_.empty() ? ::unlink(finalPath_.c_str()) == 0 || errno == ENOENT
                                          : renameWith(renameFile, keptPath_.c_str(), finalPath_.c_str()) == 0;
    if (undone) {
        keptPath_.clear();
        renamed_ = false;
    }
    return undone;
}

void WholeFileOutput::dropKept() {
    if (!keptPath_.empty()) ::unlink(keptPath_.c_str());
    keptPath_.clear();
}

}  // namespace vorla
