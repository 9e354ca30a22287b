#include "output/output_set.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/commit_journal.h"
#include "output/file_identity.h"
#include "output/resolved_name.h"
#include "output/stale_temporaries.h"
#include "output/temporary_cleanup.h"

namespace vorla {

namespace {

// How often a waiting run tries the lock again.
constexpr long kPollNanoseconds = 20 * 1000 * 1000;
// The most of a lock file's journal that is read: four outputs' records.
constexpr std::size_t kMaxJournalBytes = 256 * 1024;
constexpr std::size_t kSignatureBytes = sizeof kLockSignature - 1;

double secondsSince(const timespec& start) {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) + static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeWhole(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// An existing file of the lock's name, for writing where it may be.
int openExistingLock(const std::string& path) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path.c_str(), O_RDWR | flags);
    return fd >= 0 || errno != EACCES ? fd : ::open(path.c_str(), O_RDONLY | flags);
}

// Opens the lock file `path` of the destination `finalPath`, making it when
// there is none: a temporary file with the signature linked to the name, so
// that the name never reaches a file without it (a file system without hard
// links has it created and then written). `made` tells whether this call
// made it; -1 when it can be neither made nor opened.
int openLockFile(const std::string& path, const std::string& finalPath, bool& made) {
    made = false;
    std::string name = temporaryPattern(finalPath);
    const int fresh = ::mkostemp(&name[0], O_CLOEXEC);
    if (fresh >= 0) {
        const bool ready = writeWhole(fresh, kLockSignature, kSignatureBytes) && ::fchmod(fresh, 0666 & ~currentUmask()) == 0;
        const bool linked = ready && ::link(name.c_str(), path.c_str()) == 0;
        const int linkError = errno;
        ::unlink(name.c_str());
        if (linked) {
            made = true;
            return fresh;
        }
        ::close(fresh);
        if (ready && linkError == EEXIST) return openExistingLock(path);
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? openExistingLock(path) : -1;
    made = true;
    if (!writeWhole(fd, kLockSignature, kSignatureBytes)) made = false;
    return fd;
}

// The lock file open on `fd` is one a run made: a regular file, open for
// writing, that begins with the signature.
bool isSignedLock(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR) return false;
    char head[kSignatureBytes];
    return ::pread(fd, head, kSignatureBytes, 0) == static_cast<ssize_t>(kSignatureBytes) &&
           std::memcmp(head, kLockSignature, kSignatureBytes) == 0;
}

// Waits for the lock on `fd` until the limit of `wait`, counted from
// `start`; `announced` tells whether the wait was said already. True once
// the lock is held, or when the file cannot be locked at all (as a file
// system without locks has it); false at the limit.
bool waitForLock(int fd, const LockWait& wait, const timespec& start, bool& announced) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) return true;
        const double waited = secondsSince(start);
        if (waited >= wait.limitSeconds) return false;
        if (!announced && waited >= wait.announceSeconds) {
            announced = true;
            if (wait.announce) wait.announce();
        }
        const timespec pause = {0, kPollNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace

std::string lockFileName(const std::string& finalPath) {
    return directoryPart(finalPath) + "." + temporaryStem(finalPath) + "." + kNameMark + "lock";
}

OutputSet::~OutputSet() {
    abandon();
    unlock();
}

void OutputSet::plan(OutputRole role, const char* path) {
    outputs_.emplace_back(new PlannedOutput{role, path, {}});
}

PlannedOutput* OutputSet::find(OutputRole role) {
    for (auto& output : outputs_) {
        if (output->role == role) return output.get();
    }
    return nullptr;
}

PlannedOutput* OutputSet::open(std::vector<std::string>& removed, const LockWait& wait) {
    if (outputs_.empty()) return nullptr;
    const Destination destination = resolveDestination(outputs_.front()->path);
    if (destination.kind != DestinationKind::direct && lockFd_ < 0) {
        lock(destination.finalPath, wait);
        if (lockTimedOut_) return outputs_.front().get();
        mend();
    }
    for (auto& output : outputs_) {
        const Destination d = resolveDestination(output->path);
        if (d.kind == DestinationKind::direct) continue;
        for (std::string& path : removeStaleTemporaries(d.finalPath)) removed.push_back(std::move(path));
    }
    for (auto& output : outputs_) {
        if (output->file.open(output->path) != OpenResult::opened) {
            abandon();
            return output.get();
        }
    }
    return nullptr;
}

void OutputSet::keepOnly(OutputRole role) {
    for (auto& output : outputs_) {
        if (output->role != role) output->file.abandon();
    }
}

PlannedOutput* OutputSet::close() {
    for (auto& output : outputs_) {
        if (output->file.file() == nullptr) continue;  // left out
        if (!output->file.close()) {
            abandon();
            return output.get();
        }
    }
    return nullptr;
}

PlannedOutput* OutputSet::rename(const std::function<void()>& betweenRenames, const RenameFunction& renameFile) {
    TerminatingSignalsHeld held;
    std::vector<JournalEntry> entries;
    for (auto& output : outputs_) {
        if (!output->file.closedWhole() || output->file.isDirect()) continue;  // left out, or nothing to rename
        if (!output->file.keep()) {
            dropKept();
            abandon();
            return output.get();
        }
        // Absolute, so that a run in another directory finds the names.
        const std::string finalPath = resolvedName(output->file.finalPath().c_str());
        const auto beside = [&finalPath](const std::string& name) {
            return name.empty() ? name : directoryPart(finalPath) + name.substr(directoryPart(name).size());
        };
        JournalEntry e{finalPath, beside(output->file.keptPath()), beside(output->file.temporaryPath()), {}};
        (void)identityOfPath(output->file.temporaryPath().c_str(), e.made);
        entries.push_back(std::move(e));
    }
    // Without the journal (a lock file that is not the program's, or a full
    // disk) a failed rename is still undone; only a killed run's is not.
    const bool journal = ownLock_ && !entries.empty() && appendJournal(journalRecords(entries));
    bool first = true;
    for (auto& output : outputs_) {
        if (!output->file.closedWhole()) continue;  // left out
        if (!first && betweenRenames) betweenRenames();
        if (output->file.rename(renameFile) != CommitResult::committed) {
            if (undoRenames(output.get(), renameFile)) {
                dropKept();
            } else if (journal) {
                // The next run into the destination finishes the undoing.
                journalKept_ = true;
                releaseTemporary(lockSlot_);
                lockSlot_ = -1;
            }
            abandon();
            return output.get();
        }
        first = false;
    }
    if (journal) (void)appendJournal(std::string(kJournalDone) + '\0');
    dropKept();
    return nullptr;
}

bool OutputSet::undoRenames(const PlannedOutput* failed, const RenameFunction& renameFile) {
    bool undone = true;
    bool before = false;
    for (auto output = outputs_.rbegin(); output != outputs_.rend(); ++output) {
        if (output->get() == failed) {
            before = true;
            continue;
        }
        if (before && !(*output)->file.undo(renameFile)) undone = false;
    }
    return undone;
}

void OutputSet::dropKept() {
    for (auto& output : outputs_) output->file.dropKept();
}

void OutputSet::abandon() {
    for (auto& output : outputs_) output->file.abandon();
}

void OutputSet::lock(const std::string& finalPath, const LockWait& wait) {
    installTemporaryCleanup();
    const std::string path = lockFileName(finalPath);
    timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    bool announced = false;
    // Bounded: each retry means that another run took and let go the lock
    // meanwhile; a lock file that cannot be opened (a directory that cannot
    // be written, where no temporary file can be made either) leaves the
    // run unlocked.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int fd;
        bool made = false;
        {
            // An uncontended lock is made, taken and registered for removal
            // with the terminating signals held throughout, so that a signal
            // cannot leave a lock file nobody removes. Only a run that has to
            // wait for another run's lock waits with the signals let through.
            TerminatingSignalsHeld held;
            fd = openLockFile(path, finalPath, made);
            if (fd < 0) return;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && holdsNamedFile(fd, path)) {
                take(fd, path);
                return;
            }
        }
        if (!waitForLock(fd, wait, start, announced)) {
            ::close(fd);
            lockTimedOut_ = true;
            return;
        }
        TerminatingSignalsHeld held;
        if (holdsNamedFile(fd, path)) {
            take(fd, path);
            return;
        }
        ::close(fd);
    }
}

bool OutputSet::holdsNamedFile(int fd, const std::string& path) {
    FileIdentity held, named;
    return identityOfDescriptor(fd, held) && identityOfPath(path.c_str(), named) && held == named;
}

void OutputSet::take(int fd, const std::string& path) {
    lockFd_ = fd;
    lockPath_ = path;
    ownLock_ = isSignedLock(fd);
    if (ownLock_) lockSlot_ = registerTemporary(path.c_str());
}

void OutputSet::mend() {
    if (!ownLock_) return;
    std::string text(kMaxJournalBytes, '\0');
    const ssize_t n = ::pread(lockFd_, &text[0], text.size(), static_cast<off_t>(kSignatureBytes));
    if (n <= 0) return;
    text.resize(static_cast<std::size_t>(n));
    Journal journal;
    if (parseJournal(text, journal)) {
        std::vector<std::string> finals;
        for (const auto& output : outputs_) {
            const Destination d = resolveDestination(output->path);
            if (d.kind != DestinationKind::direct) finals.push_back(resolvedName(d.finalPath.c_str()));
        }
        restored_ = mendJournal(journal, finals);
    }
    (void)::ftruncate(lockFd_, static_cast<off_t>(kSignatureBytes));
}

bool OutputSet::appendJournal(const std::string& text) {
    return ::lseek(lockFd_, 0, SEEK_END) >= 0 && writeWhole(lockFd_, text.data(), text.size());
}

void OutputSet::unlock() {
    if (lockFd_ < 0) return;
    {
        // Removed while still held, so that no run can hold the removed
        // file and another the new one at once. Only the program's own file
        // goes, and not while it holds a journal to finish.
        TerminatingSignalsHeld held;
        if (ownLock_ && !journalKept_) ::unlink(lockPath_.c_str());
        releaseTemporary(lockSlot_);
    }
    ::close(lockFd_);
    lockFd_ = -1;
    lockSlot_ = -1;
    lockPath_.clear();
    ownLock_ = false;
    journalKept_ = false;
}

}  // namespace vorla
