#!/usr/bin/env bash
# Line and branch coverage of the converter's sources by a corpus: builds the
# fuzz target with clang's source-based coverage into build-fuzz-cov/,
# replays every input once and prints llvm-cov's report for src/.
#   fuzz/coverage.sh [corpus directory...]   (default: fuzz/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$(pwd)/build-fuzz-cov"
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLA_FUZZ=ON -DVORLA_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target vorla_fuzz_convert >/dev/null
corpora=()
for c in "${@:-fuzz/corpus}"; do corpora+=("$(realpath "$c")"); done
mkdir -p "$dir/cwd"
rm -f "$dir"/*.profraw
(cd "$dir/cwd" && LLVM_PROFILE_FILE="$dir/replay.profraw" "$dir/vorla_fuzz_convert" -runs=0 "${corpora[@]}" 2>&1 | tail -1)
llvm-profdata merge -sparse "$dir/replay.profraw" -o "$dir/replay.profdata"
llvm-cov report "$dir/vorla_fuzz_convert" -instr-profile="$dir/replay.profdata" \
  "$(pwd)/src"
