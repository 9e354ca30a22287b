#!/usr/bin/env bash
# Times a C compiler on the generated file of one grid object, the default
# form (flat Vtx_tn rows) against -g (braced rows), under -Wall -Wextra and
# nothing else, as a game's makefile would compile it: seconds and bytes of
# diagnostics. Each compile stops after LIMIT seconds (300 by default).
#   bench/compile_warnings.sh <build directory> [LIMIT]
set -euo pipefail
build="$(realpath "$1")"
limit="${2:-300}"
source="$(cd "$(dirname "$0")/.." && pwd)"
standin="$source/tests/support/graphics_standin.h"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/vorla_bench_inputs" . >/dev/null
echo "| file | rows | compiler | seconds | diagnostics (bytes) |"
echo "|---|---|---|---|---|"
for scene in grid1024 grid65535; do
  for form in default -g:f3d; do
    [ "$scene" = grid65535 ] && [ "$form" = default ] && continue  # 1,024 vertices at most without -g
    options=()
    [ "$form" = default ] || options=("$form")
    "$build/vorla" -q "${options[@]}" "$scene.3ds" "$scene.c" >/dev/null
    rows="$(grep -c '^{' "$scene.c")"
    for cc in gcc clang; do
      start="$(date +%s.%N)"
      timeout "$limit" "$cc" -std=c99 -Wall -Wextra -c -include "$standin" "$scene.c" -o /dev/null 2>diag.txt || true
      end="$(date +%s.%N)"
      printf '| %s %s | %s | %s | %.2f | %s |\n' "$scene" "$form" "$rows" "$cc" "$(awk "BEGIN { print $end - $start }")" \
        "$(wc -c <diag.txt)"
    done
  done
done
