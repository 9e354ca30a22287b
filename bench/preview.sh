#!/usr/bin/env bash
# The preview picture (-v) of the big scene, objects.3ds (256 objects of
# 1,024 faces: 262,144 faces), and of overlap.3ds (the same faces spread to
# large triangles, about 13 over every point): the conversion alone, with a
# 640 x 480 picture and with a 4,096 x 4,096 one, without -g and with
# -g:f3dex2; then
# the PNG encoding's row filters and zlib levels on the pictures written and
# on previews of the example scene. Prints a Markdown report on standard
# output.
#
#   bench/preview.sh [RUNS]     (BUILD_DIR, BENCH_DIR as for run.sh)
#
# RUNS timed runs per command (default 7; the 4,096 x 4,096 ones at most 5)
# after one warm-up, the three commands of a profile taken in turns by
# vorla_timeit. Peak RSS is GNU time's maximum resident set size, the
# largest of three runs. Targets: the picture adds at most 1.5 times the
# conversion's own time at 640 x 480 and at most 10 times at 4,096 x 4,096,
# and the run with the 640 x 480 picture stays under 16 MiB resident.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
big_runs=$((runs < 5 ? runs : 5))

. "$root/bench/common.sh"
build_and_make_inputs vorla vorla_timeit vorla_png_encoding
vorla=$build/vorla
added() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

report_head
echo "Command: \`bench/preview.sh $runs\`, medians of $runs runs ($big_runs at 4,096 x 4,096) after a warm-up; the fastest in brackets."
echo
echo "| scene | profile | run | median ms (fastest) | added ms | added / conversion | whole / conversion | target | met | peak RSS kB |"
echo "|---|---|---|---:|---:|---:|---:|---|---|---:|"
cd "$work"
for scene in objects overlap; do
for profile in default f3dex2; do
  g=()
  [ "$profile" = f3dex2 ] && g=(-g:f3dex2)
  mapfile -t lines < <("$build/vorla_timeit" -n "$runs" -C "$work" \
    -- "$vorla" -q "${g[@]}" "$scene.3ds" "$scene.c" \
    :: -- "$vorla" -q "${g[@]}" -v:preview640.png "$scene.3ds" "$scene.c" \
    :: -n "$big_runs" -- "$vorla" -q "${g[@]}" -v:preview4096.png,4096x4096 "$scene.3ds" "$scene.c")
  [ "${#lines[@]}" -eq 3 ] || { echo "bench: timing failed" >&2; exit 1; }
  read -r alone alone_min _ _ <<<"${lines[0]}"
  read -r small small_min _ _ <<<"${lines[1]}"
  read -r big big_min _ _ <<<"${lines[2]}"
  rss_alone=$(peak_rss "$vorla" -q "${g[@]}" "$scene.3ds" "$scene.c")
  rss_small=$(peak_rss "$vorla" -q "${g[@]}" -v:preview640.png "$scene.3ds" "$scene.c")
  rss_big=$(peak_rss "$vorla" -q "${g[@]}" -v:preview4096.png,4096x4096 "$scene.3ds" "$scene.c")
  echo "| $scene | $profile | conversion alone | $alone ($alone_min) | | | 1.00 | | | $rss_alone |"
  a=$(added "$small" "$alone"); r=$(ratio "$a" "$alone")
  met=$(awk -v r="$r" -v m="$rss_small" 'BEGIN { print (r <= 1.5 && m < 16384) ? "yes" : "no" }')
  echo "| $scene | $profile | -v 640 x 480 | $small ($small_min) | $a | $r | $(ratio "$small" "$alone") | added <= 1.5 x, RSS < 16,384 kB | $met | $rss_small |"
  a=$(added "$big" "$alone"); r=$(ratio "$a" "$alone")
  met=$(awk -v r="$r" 'BEGIN { print (r <= 10) ? "yes" : "no" }')
  echo "| $scene | $profile | -v 4096 x 4096 | $big ($big_min) | $a | $r | $(ratio "$big" "$alone") | added <= 10 x | $met | $rss_big |"
  cp preview640.png "${scene}_${profile}_640.png"
  cp preview4096.png "${scene}_${profile}_4096.png"
done
done

# The example scene's previews, its texture beside it.
cp "$root/examples/scene.3ds" "$root/examples/crate.bmp" "$work/"
"$vorla" -q -v:example_640.png scene.3ds example.c
"$vorla" -q -g:f3dex2 -v:example_f3dex2_4096.png,4096x4096 scene.3ds example.c
echo
echo "### The PNG encoding on these previews (\`vorla_png_encoding -n $runs\`, into memory)"
echo
"$build/vorla_png_encoding" -n "$runs" example_640.png objects_default_640.png example_f3dex2_4096.png \
  objects_default_4096.png
