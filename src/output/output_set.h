// The files one run writes, each whole (output/whole_file.h), committed
// together: the C file, the declarations header, the picture and the
// dependency file, in the order they were planned. A lock file beside the destination, ".NAME.lock",
// is held (flock) from before the first temporary file is made until the
// last rename, so that runs into one destination write and commit one after
// the other and the files on disk always come from one run. The renames run
// with the terminating signals held: a signal that comes meanwhile ends the
// program after the last of them, never between two.
//
// The holder removes the lock file before it lets the lock go, and a
// terminating signal removes it too, so nothing is left beside the
// destination. A run that waited on a lock file already removed sees, once
// it holds the lock, that the name no longer reaches its file, and opens
// the name again: only the holder of the file the name reaches goes on.
// A run killed while it waits for another run's lock may leave the lock
// file it opened; the next run takes it as its own and removes it.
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

// The lock file's name for the destination `finalPath`: ".NAME.lock" beside
// it, NAME as the temporary files have it.
std::string lockFileName(const std::string& finalPath);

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

    // Waits for the destination's lock, removes the temporary files that
    // killed runs left beside every output (their paths go to `removed`),
    // then makes every output's temporary file, in planned order. Returns
    // the output that could not be made (the others are then abandoned),
    // or null.
    PlannedOutput* open(std::vector<std::string>& removed);

    // Leaves out every output but those of `role` (as if never opened).
    void keepOnly(OutputRole role);
    // Closes every output. Returns the first that was not written whole,
    // with all of them abandoned, or null when all were.
    PlannedOutput* close();
    // Renames every closed output over its destination, with the
    // terminating signals held throughout; `betweenRenames`, when set, is
    // called before every rename but the first (a test hook).
    // Returns the output whose rename failed (it and those after it are
    // abandoned), or null.
    PlannedOutput* rename(const std::function<void()>& betweenRenames = {});
    void abandon();

private:
    void lock(const std::string& path);
    void unlock();
    // True when `fd` is the file `path` names now (a lock file removed by
    // its holder while this run waited no longer is).
    [[nodiscard]] static bool holdsNamedFile(int fd, const std::string& path);
    // Records the held lock file, registered for removal on a signal.
    void take(int fd, const std::string& path);

    std::vector<std::unique_ptr<PlannedOutput>> outputs_;
    int lockFd_ = -1;
    std::string lockPath_;
    int lockSlot_ = -1;
};

}  // namespace vorla
