// libFuzzer target: one whole conversion per input. The input's head picks
// the options and splits off the texture file (see fuzz_input.h); the run
// happens in a private directory, and any broken promise of the run (exit
// status, output against status, stray or changed files, time) aborts.
#include <cstdio>
#include <cstdlib>

#include "checked_run.h"
#include "fuzz_input.h"

namespace {

// The scene names its texture relative to itself; the program also looks in
// the current directory first, so run the target from an empty one
// (fuzz/run.sh does).
checked::Sandbox& sandbox() {
    static checked::Sandbox box;
    if (!box.ready()) {
        std::fprintf(stderr, "fuzz_convert: no private directory\n");
        std::abort();
    }
    return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const checked::Input in = fuzzinput::decode(data, size);
    const checked::Outcome out = sandbox().run(in);
    if (!out.problem.empty()) {
        std::fprintf(stderr, "fuzz_convert: %s (exit %d)\n--- console ---\n%s\n--- end ---\n", out.problem.c_str(),
                     out.status, out.console.c_str());
        std::abort();
    }
    return 0;
}
