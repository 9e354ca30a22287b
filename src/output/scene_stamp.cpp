/*
 * Records a file's identity, size and modification time through its open descriptor, and later
 * takes them again through both the descriptor and the path to see whether either differs. take()
 * has to run before check(), with the descriptor still open at check(), because a failed fstat
 * counts as a change.
 */
#include "output/scene_stamp.h"

#include <sys/stat.h>

namespace vorla {

namespace {

FileStamp stampOf(const struct stat& info) {
    FileStamp s;
    s.identity = identityOf(info);
    // st_size is signed: a negative value cast straight to unsigned would become a huge size.
    s.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    s.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    s.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return s;
}

}  // namespace

[[nodiscard]] bool stampOfDescriptor(int fd, FileStamp& out) {
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) return false;
    out = stampOf(info);
    return true;
}

[[nodiscard]] bool stampOfPath(const char* path, FileStamp& out) {
    struct stat info;
    if (path == nullptr || ::stat(path, &info) != 0) return false;
    out = stampOf(info);
    return true;
}

SceneChange compareStamps(const FileStamp& atOpen, bool descriptorKnown, const FileStamp& descriptorNow,
                          bool pathKnown, const FileStamp& pathNow) {
    // The flag is tested first, since a stamp that could not be taken still holds its default
    // values.
    if (!descriptorKnown || descriptorNow != atOpen) return SceneChange::changed;
    if (!pathKnown || pathNow != atOpen) return SceneChange::changed;
    return SceneChange::same;
}

bool SceneStamp::take(int fd, const char* path) {
    taken_ = stampOfDescriptor(fd, atOpen_);
    fd_ = fd;
    path_ = path;
    return taken_;
}

SceneChange SceneStamp::check() const {
    if (!taken_) return SceneChange::same;
    FileStamp descriptorNow, pathNow;
    const bool descriptorKnown = stampOfDescriptor(fd_, descriptorNow);
    const bool pathKnown = stampOfPath(path_, pathNow);
    return compareStamps(atOpen_, descriptorKnown, descriptorNow, pathKnown, pathNow);
}

}  // namespace vorla
