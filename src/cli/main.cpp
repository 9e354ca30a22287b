/*
 * Hands the command line to the converter, with banner colour only on a terminal and without
 * NO_COLOR.
 */
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "cli/run.h"

int main(int argc, char** argv) {
    vorla::RunSettings settings;
    settings.colourBanner = ::isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr;
    return vorla::runVorla(argc, argv, stdout, settings);
}
