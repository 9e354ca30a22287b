/*
 * Reduces stat results to device and inode pairs, which compare equal exactly when both numbers
 * match, and keeps a searchable list of them with names.
 */
#include "output/file_identity.h"

#include <sys/stat.h>

namespace vorla {

FileIdentity identityOf(const struct stat& info) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(info.st_dev);
    id.inode = static_cast<std::uint64_t>(info.st_ino);
    return id;
}

[[nodiscard]] bool identityOfPath(const char* path, FileIdentity& out) {
    struct stat info;
    if (path == nullptr || ::stat(path, &info) != 0) return false;
    out = identityOf(info);
    return true;
}

[[nodiscard]] bool identityOfDescriptor(int fd, FileIdentity& out) {
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) return false;
    out = identityOf(info);
    return true;
}

void FileIdentitySet::add(const FileIdentity& identity, const char* name) {
    // A texture used by several materials is opened once per material:
    // keep the first name it was opened under.
    if (contains(identity)) return;
    // A null name is stored as an empty string, so find() still returns a non-null pointer and
    // contains() stays true.
    entries_.push_back(Entry{identity, name != nullptr ? name : ""});
}

// The pointer leads into entries_, so a later add() may invalidate it.
const char* FileIdentitySet::find(const FileIdentity& identity) const {
    for (const Entry& e : entries_) {
        if (e.identity == identity) return e.name.c_str();
    }
    return nullptr;
}

}  // namespace vorla
