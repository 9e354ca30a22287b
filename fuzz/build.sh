#!/usr/bin/env bash
# Builds the libFuzzer target with clang++ (AddressSanitizer and UBSan on)
# into build-fuzz/, and the seed corpus writer.
#   fuzz/build.sh [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-fuzz}"
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLA_FUZZ=ON -DVORLA_TESTS=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target vorla_fuzz_convert vorla_make_corpus
