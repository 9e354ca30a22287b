// Temporary files that an interrupt must not leave behind. While one is
// registered, SIGINT, SIGTERM and SIGHUP remove it and the program then ends
// by that signal as it would have without the handler; so does a normal
// exit() that skips the owner's destructor.
//
// The handler only reads what was written before its slot was marked in
// use, and calls nothing but getpid(), unlink(), signal() and raise(): all
// async-signal-safe.
#pragma once

#include <csignal>

namespace vorla {

// How many files a process keeps registered at once: a run writes the C
// file, the header, the picture and the dependency file, and holds the lock
// file of its destination.
constexpr int kTemporarySlots = 8;

// Installs the handlers (once per process; a signal the program was started
// with ignored, as `nohup` and background shell jobs do, stays ignored).
void installTemporaryCleanup();

// Registers `path` for removal; returns the slot, or -1 when every slot is
// in use or the path is too long to keep.
[[nodiscard]] int registerTemporary(const char* path);
// The file is gone or has been renamed to its destination: forget it.
void releaseTemporary(int slot);

// Holds SIGINT, SIGTERM and SIGHUP back while it lives (between creating a
// file and registering it); they are delivered when it ends.
class TerminatingSignalsHeld {
public:
    TerminatingSignalsHeld();
    ~TerminatingSignalsHeld();
    TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
    TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace vorla
