// The files one run writes, each whole (output/whole_file.h), committed
// together: the C file, the declarations header, the picture and the
// dependency file, in the order they were planned. A lock file beside the
// destination, ".NAME.vorla-lock", is held (flock) from before the first
// temporary file is made until the last rename, so that runs into one
// destination write and commit one after the other and the files on disk
// always come from one run. The renames run with the terminating signals
// held: a signal that comes meanwhile ends the program after the last of
// them, never between two.
//
// Before the first rename every file a rename replaces is kept under a hard
// link beside it; a rename that fails has the renames made before it undone
// (the kept files renamed back, a new file where there was none removed),
// so the set is the old one again. The lock file holds the journal of the
// renames (output/commit_journal.h): a run killed between two of them
// leaves it, and the next run into the destination puts the old set back.
//
// A lock file is made with kLockSignature in it, and only a file that has
// it is written or removed: a file of that name without it is someone
// else's. The holder removes the lock file before it lets the lock go, and a
// terminating signal removes it too, so nothing is left beside the
// destination. A run that waited on a lock file already removed sees, once
// it holds the lock, that the name no longer reaches its file, and opens
// the name again: only the holder of the file the name reaches goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/whole_file.h"

namespace vorla {

enum class OutputRole { destination, header, preview, dependency };

struct PlannedOutput {
    OutputRole role;
    const char* path;  // as given on the command line
    WholeFileOutput file;
};

// The lock file's name for the destination `finalPath`: ".NAME.vorla-lock"
// beside it, NAME as the temporary files have it.
std::string lockFileName(const std::string& finalPath);

// How a run waits for another run's lock: `announce` is called once when
// the wait has lasted `announceSeconds`, and the run gives up after
// `limitSeconds`.
struct LockWait {
    double announceSeconds = 1.0;
    double limitSeconds = 300.0;
    std::function<void()> announce;
};

class OutputSet {
public:
    OutputSet() = default;
    // Outputs not committed are abandoned, then the lock is let go.
    ~OutputSet();
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // One more output; the first one planned is the destination whose lock
    // is taken. `path` must live as long as the set.
    void plan(OutputRole role, const char* path);
    // The output of that role, or null when none is planned.
    PlannedOutput* find(OutputRole role);
    const std::vector<std::unique_ptr<PlannedOutput>>& outputs() const { return outputs_; }

    // Waits for the destination's lock, puts back what a run killed during
    // its renames left (the names go to restored()), removes the temporary
    // files that killed runs left beside every output (their paths go to
    // `removed`), then makes every output's temporary file, in planned
    // order. Returns the output that could not be made (the others are then
    // abandoned), or null; the destination, with lockTimedOut(), when the
    // wait for another run's lock reached its limit.
    PlannedOutput* open(std::vector<std::string>& removed, const LockWait& wait = {});
    bool lockTimedOut() const { return lockTimedOut_; }
    const std::vector<std::string>& restored() const { return restored_; }

    // Leaves out every output but those of `role` (as if never opened).
    void keepOnly(OutputRole role);
    // Closes every output. Returns the first that was not written whole,
    // with all of them abandoned, or null when all were.
    PlannedOutput* close();
    // Renames every closed output over its destination, with the
    // terminating signals held throughout, through `renameFile` (::rename
    // when empty); `betweenRenames`, when set, is called before every rename
    // but the first (test hooks). Returns the output that could not be kept
    // or renamed, with the set as it was before the first rename and every
    // output abandoned, or null.
    PlannedOutput* rename(const std::function<void()>& betweenRenames = {}, const RenameFunction& renameFile = {});
    void abandon();

private:
    void lock(const std::string& path, const LockWait& wait);
    void unlock();
    // True when `fd` is the file `path` names now (a lock file removed by
    // its holder while this run waited no longer is).
    [[nodiscard]] static bool holdsNamedFile(int fd, const std::string& path);
    // Records the held lock file, registered for removal on a signal when
    // it is the program's own.
    void take(int fd, const std::string& path);
    // Reads the held lock file's journal and mends what it names.
    void mend();
    // Appends to the held lock file's journal; false when it could not.
    bool appendJournal(const std::string& text);
    // Undoes the renames of the outputs before `failed`; false when one
    // could not be undone.
    bool undoRenames(const PlannedOutput* failed, const RenameFunction& renameFile);
    void dropKept();

    std::vector<std::unique_ptr<PlannedOutput>> outputs_;
    int lockFd_ = -1;
    std::string lockPath_;
    int lockSlot_ = -1;
    // The held lock file has the signature and is open for writing: it is
    // the program's, holds the journal and is removed at the end.
    bool ownLock_ = false;
    // A rename could not be undone: the journal stays for the next run.
    bool journalKept_ = false;
    bool lockTimedOut_ = false;
    std::vector<std::string> restored_;
};

}  // namespace vorla
