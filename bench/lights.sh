#!/usr/bin/env bash
# Time of the scene's lights (-l, -l:bake) against -g alone on the two big
# lit scenes: 256 objects of 1,024 vertices, and one object of 65,535. The
# three commands of a scene are timed in turns by vorla_timeit (one warm-up,
# then RUNS runs, default 7; median and fastest in ms); the target is -l:bake
# within 1.3 times -g alone.
#   bench/lights.sh [RUNS]     (BUILD_DIR, BENCH_DIR as for run.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
. "$root/bench/common.sh"
build_and_make_inputs vorla vorla_timeit
echo "| scene | -g:f3dex2 ms (fastest) | -l ms (fastest) | -l:bake ms (fastest) | -l / -g | -l:bake / -g |"
echo "|---|---|---|---|---|---|"
for scene in objects_lit grid65535_lit; do
  mapfile -t lines < <("$build/vorla_timeit" -n "$runs" -C "$work" \
    -- "$build/vorla" -q -g:f3dex2 "$scene.3ds" "$scene.g.c" \
    :: -- "$build/vorla" -q -g:f3dex2 -l "$scene.3ds" "$scene.l.c" \
    :: -- "$build/vorla" -q -g:f3dex2 -l:bake "$scene.3ds" "$scene.bake.c")
  read -r g gmin _ _ <<<"${lines[0]}"
  read -r l lmin _ _ <<<"${lines[1]}"
  read -r b bmin _ _ <<<"${lines[2]}"
  echo "| $scene | $g ($gmin) | $l ($lmin) | $b ($bmin) | $(ratio "$l" "$g") | $(ratio "$b" "$g") |"
done
