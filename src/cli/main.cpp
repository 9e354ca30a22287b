#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#include "cli/run.h"

int main(int argc, char** argv) {
    // The converter keeps an object's working arrays from one object to the
    // next and lets a large object's go once they are done with. A fixed
    // threshold keeps every block above it a mapping of its own, given back
    // when it is freed; glibc's moving threshold would otherwise rise with
    // the first large block freed and keep the later ones on the heap,
    // resident after they are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    vorla::RunSettings settings;
    settings.colourBanner = ::isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr;
    if (const char* wait = std::getenv("VORLA_LOCK_WAIT")) (void)vorla::parseLockWait(wait, settings.lockWaitSeconds);
    return vorla::runVorla(argc, argv, stdout, settings);
}
