// The scene's size and modification time when it was opened, to tell at
// the end of the walk whether another process changed it meanwhile.
//
// Two ways a scene changes under a reader: written in place (truncated,
// appended, rewritten: the open descriptor sees the same inode with a new
// size or time) and replaced (a new file renamed over the name, or the name
// removed: the descriptor still sees the old, whole file, but the name no
// longer reaches it). The check looks at both the descriptor and the name.
#pragma once

#include <cstdint>

#include "output/file_identity.h"

namespace vorla {

struct FileStamp {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp& other) const {
        return identity == other.identity && size == other.size && modifiedSeconds == other.modifiedSeconds &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

[[nodiscard]] bool stampOfDescriptor(int fd, FileStamp& out);
[[nodiscard]] bool stampOfPath(const char* path, FileStamp& out);

enum class SceneChange { same, changed };

// The decision alone: the stamp taken at the open against the descriptor's
// and the name's stamps now (each with whether it could be taken). A stamp
// that cannot be taken (the name was removed) counts as a change.
SceneChange compareStamps(const FileStamp& atOpen, bool descriptorKnown, const FileStamp& descriptorNow,
                          bool pathKnown, const FileStamp& pathNow);

class SceneStamp {
public:
    // Takes the stamp of the scene open on `fd` under the name `path`; the
    // name is kept (not copied) and must live until check().
    [[nodiscard]] bool take(int fd, const char* path);
    [[nodiscard]] bool taken() const { return taken_; }
    // The size the scene had when it was opened: a read that ends before it
    // means the file was cut meanwhile.
    std::uint64_t size() const { return atOpen_.size; }
    // Compares the descriptor and the name with the stamp taken; a stamp
    // never taken gives `same`.
    SceneChange check() const;

private:
    FileStamp atOpen_;
    int fd_ = -1;
    const char* path_ = nullptr;
    bool taken_ = false;
};

}  // namespace vorla
