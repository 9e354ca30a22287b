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
// The text is synced to the disk when the file is closed, before any
// rename, so that the renames that commit a run's set take little time; the
// renames themselves are not followed by fsync: a crash of the whole machine
// may leave the old file or the new one, as the file system decides.
//
// Every name the program makes beside a destination carries the mark
// ".vorla-" after the destination's name, so that no user's file is taken
// for one: the temporary file ".NAME.vorla-XXXXXX", the kept old file
// ".NAME.vorla-kept-XXXXXX" and the lock file ".NAME.vorla-lock".
#pragma once

#include <cstdio>
#include <functional>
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

// The temporary file's name pattern for `finalPath`: ".NAME.vorla-XXXXXX"
// in its directory, NAME cut so that the name fits a file system's 255 bytes.
std::string temporaryPattern(const std::string& finalPath);
// The pattern of the hard link that keeps the old file while a set is
// committed: ".NAME.vorla-kept-XXXXXX".
std::string keptPattern(const std::string& finalPath);
// The directory part of a path, its last '/' included ("" for none).
std::string directoryPart(const std::string& path);
// NAME of the program's names beside `finalPath`: its file-name part, cut so
// that the longest of them, ".NAME.vorla-kept-XXXXXX", fits 255 bytes.
std::string temporaryStem(const std::string& finalPath);
// The mark after ".NAME." of every name the program makes.
extern const char kNameMark[];

// The rename a commit makes (::rename, or a test's stand-in); 0 or -1 with
// errno set, like ::rename.
using RenameFunction = std::function<int(const char* from, const char* to)>;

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
    // Flushes, syncs and closes the file. False, with the temporary file
    // removed, when a write, the sync or the close failed. The rename waits
    // for rename().
    [[nodiscard]] bool close();
    // Renames the closed temporary file over the destination; a direct
    // destination has nothing to rename. Fails, and removes the temporary
    // file, when the file was not closed whole or the rename failed (the
    // directory was removed).
    [[nodiscard]] CommitResult rename(const RenameFunction& renameFile = {});
    // close() succeeded and rename() has not been called yet.
    [[nodiscard]] bool closedWhole() const { return closedWhole_; }
    // Closes and removes the temporary file; the destination is as it was.
    void abandon();

    // Before the rename: keeps the file the rename replaces under a hard
    // link beside it (keptPath()), so that undo() can put it back. True with
    // nothing kept when there is no such file or the file system has no hard
    // links; false when it cannot be kept.
    [[nodiscard]] bool keep();
    const std::string& keptPath() const { return keptPath_; }
    // After a rename: puts the kept file back, or removes the new file when
    // there was none. False when that failed (the kept link stays).
    [[nodiscard]] bool undo(const RenameFunction& renameFile = {});
    // Removes the kept link.
    void dropKept();

private:
    void forget();

    std::FILE* file_ = nullptr;
    bool closedWhole_ = false;
    bool renamed_ = false;
    DestinationKind kind_ = DestinationKind::direct;
    std::string finalPath_;
    std::string temporaryPath_;
    std::string keptPath_;
    int cleanupSlot_ = -1;
};

}  // namespace vorla
