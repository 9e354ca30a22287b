// A destination written whole or not at all. When it is a regular file, or
// does not exist, the text goes to a new temporary file beside it (in the
// same directory, so on the same file system) that is renamed over it at
// the end: a reader of the destination, a run stopped part way or another
// run writing the same destination at once never sees a part of a file.
// The temporary file is locked (flock) while it is open, so that a later
// run can tell a file left by a killed run from one still being written.
// A symbolic link has its final target replaced and stays a link. Anything
// else (a device such as /dev/null, a pipe, a socket) is written directly.
//
// The rename is not followed by fsync: the text can always be converted
// again, and a crash of the whole machine may leave the old file or the new
// one, as the file system decides.
#pragma once

#include <cstdio>
#include <string>

#include "output/file_identity.h"

namespace vorla {

enum class DestinationKind {
    replaced,  // a regular file: written anew and renamed over
    absent,    // no file yet: created by the rename
    direct,    // a device, a pipe, a directory, or a name that cannot be looked at
};

struct Destination {
    DestinationKind kind = DestinationKind::direct;
    // The name the rename replaces (the final target of any symbolic links),
    // or the name as given for a direct destination.
    std::string finalPath;
};

// Follows `path` through at most 40 symbolic links (a relative link is
// relative to the link's directory); a longer chain, a name ending in '/'
// or one that cannot be looked at is left to a direct open, which then
// fails or not as it did before.
Destination resolveDestination(const char* path);

// The temporary file's name pattern for `finalPath`: ".NAME.XXXXXX" in its
// directory, NAME cut so that the name fits a file system's 255 bytes.
std::string temporaryPattern(const std::string& finalPath);
// The directory part of a path, its last '/' included ("" for none).
std::string directoryPart(const std::string& path);
// NAME of the temporary files' pattern: the file-name part of `finalPath`,
// cut so that ".NAME." and six more characters fit 255 bytes.
std::string temporaryStem(const std::string& finalPath);

enum class OpenResult { opened, cantCreate };
enum class CommitResult { committed, cantWrite };

class WholeFileOutput {
public:
    WholeFileOutput() = default;
    // A file neither committed nor abandoned is abandoned.
    ~WholeFileOutput();
    WholeFileOutput(const WholeFileOutput&) = delete;
    WholeFileOutput& operator=(const WholeFileOutput&) = delete;

    [[nodiscard]] OpenResult open(const char* destination);
    std::FILE* file() const { return file_; }
    [[nodiscard]] bool isDirect() const { return kind_ == DestinationKind::direct; }
    const std::string& temporaryPath() const { return temporaryPath_; }
    const std::string& finalPath() const { return finalPath_; }
    // The file the rename would replace if it were made now (the final
    // target's name, looked at without following it); false when there is
    // none yet or the destination is written directly.
    [[nodiscard]] bool destinationIdentity(FileIdentity& out) const;

    // Closes the file and renames it over the destination: close(), then
    // rename().
    [[nodiscard]] CommitResult commit();
    // Flushes and closes the file. False, with the temporary file removed,
    // when a write or the close failed. The rename waits for rename().
    [[nodiscard]] bool close();
    // Renames the closed temporary file over the destination; a direct
    // destination has nothing to rename. Fails, and removes the temporary
    // file, when the file was not closed whole or the rename failed (the
    // directory was removed).
    [[nodiscard]] CommitResult rename();
    // close() succeeded and rename() has not been called yet.
    [[nodiscard]] bool closedWhole() const { return closedWhole_; }
    // Closes and removes the temporary file; the destination is as it was.
    void abandon();

private:
    void forget();

    std::FILE* file_ = nullptr;
    bool closedWhole_ = false;
    DestinationKind kind_ = DestinationKind::direct;
    std::string finalPath_;
    std::string temporaryPath_;
    int cleanupSlot_ = -1;
};

}  // namespace vorla
