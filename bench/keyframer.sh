#!/usr/bin/env bash
# CPU time of the keyframer (-k) against -g alone. The animated scenes
# anim<N>_<F> are N moving cubes (64, 128, 256) over F frames (151, 301,
# 601): the time -k adds grows with nodes x frames, so its extra time per
# node-frame is printed for each, and a least-squares line through the nine
# (extra ms against nodes x frames) with each scene's distance from it
# shows how straight it is. On the big scene whose keyframer moves nothing
# (objects_static: 256 objects of 1,024 vertices, one position key each) -k
# must cost at most 1.1 times -g alone. Both commands of a scene are timed
# in turns by vorla_timeit -u (user + system time of each run; one warm-up,
# then RUNS runs, default 7; median and fastest in ms).
#   bench/keyframer.sh [RUNS]     (BUILD_DIR, BENCH_DIR as for run.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
. "$root/bench/common.sh"
build_and_make_inputs vorla vorla_timeit
fit=$(mktemp)
trap 'rm -f "$fit"' EXIT
echo "| scene | nodes | frames | nodes x frames | -g:f3dex2 CPU ms (fastest) | -g:f3dex2 -k CPU ms (fastest) | -k / -g | extra us per node-frame |"
echo "|---|---|---|---|---|---|---|---|"
scenes=()
for n in 64 128 256; do
  for f in 151 301 601; do scenes+=("anim${n}_$f"); done
done
scenes+=(objects_static)
for scene in "${scenes[@]}"; do
  nodes=- frames=- nf=0
  if [[ $scene =~ ^anim([0-9]+)_([0-9]+)$ ]]; then
    nodes=${BASH_REMATCH[1]} frames=${BASH_REMATCH[2]} nf=$((nodes * frames))
  fi
  mapfile -t lines < <("$build/vorla_timeit" -u -n "$runs" -C "$work" \
    -- "$build/vorla" -q -g:f3dex2 "$scene.3ds" "$scene.g.c" \
    :: -- "$build/vorla" -q -g:f3dex2 -k "$scene.3ds" "$scene.k.c")
  read -r g gmin _ _ <<<"${lines[0]}"
  read -r k kmin _ _ <<<"${lines[1]}"
  per=-
  if [ "$nf" -gt 0 ]; then
    per=$(awk -v a="$k" -v b="$g" -v n="$nf" 'BEGIN { printf "%.3f", (a - b) * 1000 / n }')
    echo "$scene $nf $(awk -v a="$k" -v b="$g" 'BEGIN { print a - b }')" >>"$fit"
  fi
  echo "| $scene | $nodes | $frames | $nf | $g ($gmin) | $k ($kmin) | $(ratio "$k" "$g") | $per |"
done
echo
# extra = a + b * nodes x frames, by least squares over the animated scenes.
awk '{ x[NR] = $2; y[NR] = $3; name[NR] = $1; sx += $2; sy += $3; sxx += $2 * $2; sxy += $2 * $3 }
  END {
    n = NR; b = (n * sxy - sx * sy) / (n * sxx - sx * sx); a = (sy - b * sx) / n
    printf "Fit of the extra CPU time: %.3f ms + %.4f us x nodes x frames;", a, b * 1000
    worst = 0
    for (i = 1; i <= n; i++) { d = y[i] - (a + b * x[i]); if (d < 0) d = -d; if (d > worst) { worst = d; at = name[i] } }
    printf " the farthest scene, %s, lies %.2f ms from the line.\n", at, worst
  }' "$fit"
