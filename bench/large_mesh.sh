#!/usr/bin/env bash
# Time and peak RSS of one -g conversion of a 65,535-face object against a
# 1,024-face one, per face. Times by vorla_timeit (one warm-up, then RUNS
# runs, default 5; median and fastest in ms), peak RSS by GNU time, the
# largest of three runs.
#   bench/large_mesh.sh [RUNS]     (BUILD_DIR, BENCH_DIR as for run.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
work=${BENCH_DIR:-/tmp/vorla-bench}
runs=${1:-5}
mkdir -p "$work"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_TESTS=OFF -DVORLA_BENCH=ON >/dev/null
cmake --build "$build" -j6 --target vorla vorla_bench_inputs vorla_timeit >/dev/null
"$build/vorla_bench_inputs" "$work"
echo "| object | profile | median ms (fastest) | peak RSS (KB) | us per face (median) |"
echo "|---|---|---|---|---|"
for faces in 1024 65535; do
  for profile in f3d f3dex2; do
    read -r median fastest _ _ < <("$build/vorla_timeit" -n "$runs" -C "$work" \
      -- "$build/vorla" -q "-g:$profile" "grid$faces.3ds" "grid$faces.c")
    rss=0
    for _ in 1 2 3; do
      m=$( { /usr/bin/time -f '%M' "$build/vorla" -q "-g:$profile" "$work/grid$faces.3ds" "$work/grid$faces.c" >/dev/null; } 2>&1 )
      [ "$m" -gt "$rss" ] && rss=$m
    done
    per=$(awk -v ms="$median" -v f="$faces" 'BEGIN{printf "%.2f", ms*1000/f}')
    echo "| $faces faces | $profile | $median ($fastest) | $rss | $per |"
  done
done
