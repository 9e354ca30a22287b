#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "cli/run.h"

int main(int argc, char** argv) {
    vorla::RunSettings settings;
    settings.colourBanner = ::isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr;
    if (const char* wait = std::getenv("VORLA_LOCK_WAIT")) (void)vorla::parseLockWait(wait, settings.lockWaitSeconds);
    return vorla::runVorla(argc, argv, stdout, settings);
}
