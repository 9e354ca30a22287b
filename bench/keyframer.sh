#!/usr/bin/env bash
# Time of the keyframer (-k) against -g alone. On the animated scenes (125
# and 250 moving cubes over the 301 frames 0..300) the cost of -k grows with
# nodes x frames: its extra time per node-frame is printed for both sizes,
# and should stay about the same. On the big scene whose keyframer moves
# nothing (objects_static: 256 objects of 1,024 vertices, one position key
# each) -k must cost at most 1.1 times -g alone. Both commands of a scene
# are timed in turns by vorla_timeit (one warm-up, then RUNS runs, default
# 7; median and fastest in ms).
#   bench/keyframer.sh [RUNS]     (BUILD_DIR, BENCH_DIR as for run.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
. "$root/bench/common.sh"
build_and_make_inputs vorla vorla_timeit
echo "| scene | nodes x frames | -g:f3dex2 ms (fastest) | -g:f3dex2 -k ms (fastest) | -k / -g | extra us per node-frame |"
echo "|---|---|---|---|---|---|"
for scene in anim125 anim250 objects_static; do
  case $scene in
    anim125) nf=$((125 * 301)) ;;
    anim250) nf=$((250 * 301)) ;;
    *) nf=0 ;;
  esac
  mapfile -t lines < <("$build/vorla_timeit" -n "$runs" -C "$work" \
    -- "$build/vorla" -q -g:f3dex2 "$scene.3ds" "$scene.g.c" \
    :: -- "$build/vorla" -q -g:f3dex2 -k "$scene.3ds" "$scene.k.c")
  read -r g gmin _ _ <<<"${lines[0]}"
  read -r k kmin _ _ <<<"${lines[1]}"
  per=-
  [ "$nf" -gt 0 ] && per=$(awk -v a="$k" -v b="$g" -v n="$nf" 'BEGIN { printf "%.2f", (a - b) * 1000 / n }')
  echo "| $scene | $nf | $g ($gmin) | $k ($kmin) | $(ratio "$k" "$g") | $per |"
done
