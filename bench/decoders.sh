#!/usr/bin/env bash
# The PNG and JPEG textures of -t: peak resident memory of each conversion,
# and time per pixel of the converter's row decoders (libpng, libjpeg-turbo)
# against stb_image decoding the same file in the same run. Prints a
# Markdown report on standard output.
#
#   bench/decoders.sh [RUNS]     (BUILD_DIR, BENCH_DIR as for run.sh)
#
# RUNS timed runs per command (default 7) after one warm-up, the three
# commands of a case taken in turns by vorla_timeit:
#   stb    vorla_stb_decode stb  IMAGE   stb_image, the whole picture at once
#   rows   vorla_stb_decode rows IMAGE   makePngRows / makeJpegRows, row by row
#   vorla  vorla -q -t SCENE OUT.c       the whole conversion
#   -g     vorla -q -t -g:f3dex2 ...     the whole conversion to a console texture
#   djpeg  djpeg -outfile /dev/null IMAGE  (JPEG only) libjpeg-turbo's own tool
# The two decode commands write nothing and are the same program, so their
# difference is the decoders'. Peak RSS is GNU time's maximum resident set
# size, the largest of three runs. Targets: the whole -t conversion within
# 1.3 times the row decoders alone on the same file (for the 4,000 x 4,000
# pictures; at 1,024 x 1,024 the process start and the scene weigh in), and
# its peak memory under 8 MiB.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}

. "$root/bench/common.sh"
build_and_make_inputs vorla vorla_timeit vorla_stb_decode
vorla=$build/vorla
decode=$build/vorla_stb_decode
per_pixel() { awk -v ms="$1" -v p="$2" 'BEGIN { printf "%.2f", ms * 1e6 / p }'; }

report_head
echo "Command: \`bench/decoders.sh $runs\`, medians of $runs runs after a warm-up; ns per pixel of the median."
echo
time_rows=()
rss_rows=()
# label, scene name, image, width, height
decoder_case() {
  local label=$1 name=$2 image=$3 width=$4 height=$5
  local pixels=$((width * height))
  cd "$work"
  # The texture must be read at its full size, not refused.
  if ! "$vorla" -t "$name.3ds" "$name.c" >"$name.console" 2>&1 || ! grep -q "^Dim:$width,$height" "$name.console" ||
    grep -q 'Error\|ERROR' "$name.console"; then
    echo "bench: $name.3ds did not convert its texture; see $work/$name.console" >&2
    exit 1
  fi
  local lines s smin r rmin v vmin
  local jpeg=()
  case "$image" in *.JPG) command -v djpeg >/dev/null && jpeg=(:: -- djpeg -outfile /dev/null "$image") ;; esac
  mapfile -t lines < <("$build/vorla_timeit" -n "$runs" -C "$work" \
    -- "$decode" stb "$image" :: -- "$decode" rows "$image" :: -- "$vorla" -q -t "$name.3ds" "$name.c" \
    :: -- "$vorla" -q -t -g:f3dex2 "$name.3ds" "$name.c" "${jpeg[@]}")
  [ "${#lines[@]}" -ge 4 ] || { echo "bench: timing $name failed" >&2; exit 1; }
  local g gmin d=- dmin= dg=-
  read -r s smin _ _ <<<"${lines[0]}"
  read -r r rmin _ _ <<<"${lines[1]}"
  read -r v vmin _ _ <<<"${lines[2]}"
  read -r g gmin _ _ <<<"${lines[3]}"
  if [ "${#lines[@]}" -ge 5 ]; then
    read -r d dmin _ _ <<<"${lines[4]}"
    dg=$(ratio "$g" "$d")
    dmin=" ($dmin)"
  fi
  local vr_ratio within
  vr_ratio=$(ratio "$v" "$r")
  within=$(awk -v q="$vr_ratio" 'BEGIN { print (q <= 1.3) ? "yes" : "no" }')
  time_rows+=("| $label | $(stat -c %s "$image") | $s ($smin) | $r ($rmin) | $(per_pixel "$s" "$pixels") | $(per_pixel "$r" "$pixels") | $(ratio "$r" "$s") | $v ($vmin) | $(per_pixel "$v" "$pixels") | $vr_ratio | $within | $g ($gmin) | $(ratio "$g" "$r") | $d$dmin | $dg |")
  local vr sr rr met
  vr=$(peak_rss "$vorla" -q -t "$name.3ds" "$name.c")
  sr=$(peak_rss "$decode" stb "$image")
  rr=$(peak_rss "$decode" rows "$image")
  if [ "$vr" -lt 8192 ]; then met=yes; else met=no; fi
  rss_rows+=("| $label | $vr | $met | $rr | $sr |")
}

decoder_case "PNG RGB 1024 x 1024" rgb1k RGB1K.PNG 1024 1024
decoder_case "PNG RGBA 1024 x 1024" rgba1k RGBA1K.PNG 1024 1024
decoder_case "PNG RGB 4000 x 4000" rgb4k RGB4K.PNG 4000 4000
decoder_case "PNG RGBA 4000 x 4000" rgba4k RGBA4K.PNG 4000 4000
decoder_case "JPEG baseline 1024 x 1024" base1k BASE1K.JPG 1024 1024
decoder_case "JPEG baseline 4000 x 4000" base4k BASE4K.JPG 4000 4000
decoder_case "PNG interlaced 1024 x 1024 (read whole)" ilace1k ILACE1K.PNG 1024 1024
decoder_case "JPEG progressive 1024 x 1024 (read whole)" prog1k PROG1K.JPG 1024 1024

echo "### Time: decoding alone (stb_image against the row decoders) and the whole -t conversion"
echo
echo "| picture | bytes | stb ms | rows ms | stb ns/px | rows ns/px | rows/stb | vorla -t ms | vorla -t ns/px | vorla/rows | within 1.3 | vorla -t -g:f3dex2 ms | -t -g/rows | djpeg ms | -t -g/djpeg |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|"
printf '%s\n' "${time_rows[@]}"
echo
echo "### Peak resident memory (kB; target: the -t conversion under 8 MiB, 8,192 kB)"
echo
echo "| picture | vorla -t | under 8 MiB | decode, rows | decode, stb |"
echo "|---|---:|---|---:|---:|"
printf '%s\n' "${rss_rows[@]}"
