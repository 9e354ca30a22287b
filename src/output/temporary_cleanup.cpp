#include "output/temporary_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vorla {

namespace {

constexpr int kSlots = kTemporarySlots;
constexpr std::size_t kPathBytes = 4096;

struct Slot {
    char path[kPathBytes];
    // The process that registered the file: a forked child that gets a
    // signal does not remove its parent's file.
    pid_t owner;
    volatile std::sig_atomic_t inUse;
};

Slot gSlots[kSlots];
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
bool gInstalled = false;

void removeRegistered() {
    const pid_t self = ::getpid();
    for (Slot& s : gSlots) {
        if (s.inUse != 0 && s.owner == self) {
            ::unlink(s.path);
            s.inUse = 0;
        }
    }
}

extern "C" void onTerminatingSignal(int signal) {
    removeRegistered();
    // End by the same signal: the default action, raised again. It is
    // delivered when the handler returns (the signal is blocked inside it).
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onExit() { removeRegistered(); }

}  // namespace

// Each run checks the handlers as they stand: a caller that runs several
// conversions in one process may have set a signal back to its default in
// between (a forked copy that starts a run does). Only the exit hook is
// registered once.
void installTemporaryCleanup() {
    if (!gInstalled) {
        gInstalled = true;
        std::atexit(onExit);
    }
    for (int signal : kSignals) {
        struct sigaction previous;
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN ||
            previous.sa_handler == onTerminatingSignal) {
            continue;
        }
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        // While one signal removes the files, the others wait.
        for (int other : kSignals) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

int registerTemporary(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length >= kPathBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = gSlots[i];
        if (s.inUse != 0) continue;
        std::memcpy(s.path, path, length + 1);
        s.owner = ::getpid();
        // Marked last: a handler that sees the mark sees the whole path.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        s.inUse = 1;
        return i;
    }
    return -1;
}

void releaseTemporary(int slot) {
    if (slot >= 0 && slot < kSlots) gSlots[slot].inUse = 0;
}

TerminatingSignalsHeld::TerminatingSignalsHeld() {
    sigset_t terminating;
    sigemptyset(&terminating);
    for (int signal : kSignals) sigaddset(&terminating, signal);
    ::sigprocmask(SIG_BLOCK, &terminating, &previous_);
}

TerminatingSignalsHeld::~TerminatingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace vorla
