#!/usr/bin/env bash
# Time and peak RSS of one -g conversion of a 65,535-face object against a
# 1,024-face one, per face. Best of RUNS (default 5) runs each.
#   bench/large_mesh.sh [RUNS]     (BUILD_DIR, BENCH_DIR as for run.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
work=${BENCH_DIR:-/tmp/vorla-bench}
runs=${1:-5}
mkdir -p "$work"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_TESTS=OFF -DVORLA_BENCH=ON >/dev/null
cmake --build "$build" -j6 --target vorla vorla_bench_inputs >/dev/null
"$build/vorla_bench_inputs" "$work"
echo "| object | profile | best time (ms) | peak RSS (KB) | us per face |"
echo "|---|---|---|---|---|"
for faces in 1024 65535; do
  for profile in f3d f3dex2; do
    best=""; rss=0
    for _ in $(seq "$runs"); do
      out=$( { /usr/bin/time -f '%e %M' "$build/vorla" -q "-g:$profile" "$work/grid$faces.3ds" "$work/grid$faces.c" >/dev/null; } 2>&1 )
      read -r t m <<<"$out"
      ms=$(awk -v t="$t" 'BEGIN{printf "%.0f", t*1000}')
      if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
      [ "$m" -gt "$rss" ] && rss=$m
    done
    per=$(awk -v ms="$best" -v f="$faces" 'BEGIN{printf "%.2f", ms*1000/f}')
    echo "| $faces faces | $profile | $best | $rss | $per |"
  done
done
