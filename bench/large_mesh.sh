#!/usr/bin/env bash
# Time and peak RSS of one -g conversion of a 65,535-face object against a
# 1,024-face one, per face. Times by vorla_timeit (one warm-up, then RUNS
# runs, default 5; median and fastest in ms), peak RSS by GNU time, the
# largest of three runs.
#   bench/large_mesh.sh [RUNS]     (BUILD_DIR, BENCH_DIR as for run.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
. "$root/bench/common.sh"
build_and_make_inputs vorla vorla_timeit
echo "| object | profile | median ms (fastest) | peak RSS (KB) | us per face (median) |"
echo "|---|---|---|---|---|"
for faces in 1024 65535; do
  for profile in f3d f3dex2; do
    read -r median fastest _ _ < <("$build/vorla_timeit" -n "$runs" -C "$work" \
      -- "$build/vorla" -q "-g:$profile" "grid$faces.3ds" "grid$faces.c")
    rss=$(peak_rss "$build/vorla" -q "-g:$profile" "$work/grid$faces.3ds" "$work/grid$faces.c")
    per=$(awk -v ms="$median" -v f="$faces" 'BEGIN{printf "%.2f", ms*1000/f}')
    echo "| $faces faces | $profile | $median ($fastest) | $rss | $per |"
  done
done
