// Which file a name or an open descriptor stands for: its device and inode.
// Two names (a hard link, a symbolic link, "./x" and "x") that reach one
// file give the same identity; a file written anew under an old name by a
// rename gets a new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct stat;

namespace vorla {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity in a stat record.
[[nodiscard]] FileIdentity identityOf(const struct stat& info);
// The file `path` reaches, through any symbolic links; false when it does
// not exist or cannot be looked at.
[[nodiscard]] bool identityOfPath(const char* path, FileIdentity& out);
// The file open on descriptor `fd`.
[[nodiscard]] bool identityOfDescriptor(int fd, FileIdentity& out);

// The files a run has opened (its textures), each with the name under which
// it was opened, so that a destination that is one of them can be named.
class FileIdentitySet {
public:
    void add(const FileIdentity& identity, const char* name);
    [[nodiscard]] bool contains(const FileIdentity& identity) const { return find(identity) != nullptr; }
    // The name the file was first added under, or nullptr.
    const char* find(const FileIdentity& identity) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        FileIdentity identity;
        std::string name;
    };
    std::vector<Entry> entries_;
};

}  // namespace vorla
