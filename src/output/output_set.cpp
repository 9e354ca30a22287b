#include "output/output_set.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "output/file_identity.h"
#include "output/stale_temporaries.h"
#include "output/temporary_cleanup.h"

namespace vorla {

std::string lockFileName(const std::string& finalPath) {
    return directoryPart(finalPath) + "." + temporaryStem(finalPath) + ".lock";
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

PlannedOutput* OutputSet::open(std::vector<std::string>& removed) {
    if (outputs_.empty()) return nullptr;
    const Destination destination = resolveDestination(outputs_.front()->path);
    if (destination.kind != DestinationKind::direct && lockFd_ < 0) lock(lockFileName(destination.finalPath));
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

PlannedOutput* OutputSet::rename(const std::function<void()>& betweenRenames) {
    TerminatingSignalsHeld held;
    bool first = true;
    for (auto& output : outputs_) {
        if (!output->file.closedWhole()) continue;  // left out
        if (!first && betweenRenames) betweenRenames();
        if (output->file.rename() != CommitResult::committed) {
            abandon();
            return output.get();
        }
        first = false;
    }
    return nullptr;
}

void OutputSet::abandon() {
    for (auto& output : outputs_) output->file.abandon();
}

void OutputSet::lock(const std::string& path) {
    installTemporaryCleanup();
    // Bounded: each retry means that another run took and let go the lock
    // meanwhile; a lock file that cannot be opened (a directory that cannot
    // be written, where no temporary file can be made either) leaves the
    // run unlocked.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int fd;
        {
            // An uncontended lock is made, taken and registered for removal
            // with the terminating signals held throughout, so that a signal
            // cannot leave a lock file nobody removes. Only a run that has to
            // wait for another run's lock waits with the signals let through.
            TerminatingSignalsHeld held;
            fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) return;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && holdsNamedFile(fd, path)) {
                take(fd, path);
                return;
            }
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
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
    lockSlot_ = registerTemporary(path.c_str());
}

void OutputSet::unlock() {
    if (lockFd_ < 0) return;
    {
        // Removed while still held, so that no run can hold the removed
        // file and another the new one at once.
        TerminatingSignalsHeld held;
        ::unlink(lockPath_.c_str());
        releaseTemporary(lockSlot_);
    }
    ::close(lockFd_);
    lockFd_ = -1;
    lockSlot_ = -1;
    lockPath_.clear();
}

}  // namespace vorla
