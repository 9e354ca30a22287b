#!/usr/bin/env bash
# Times the converter as a process on large legal scenes and compares it, in
# the same run, with the floor (vorla_floor: reading the same input once and
# writing as many bytes as the converter wrote) and with xxd -i turning the
# same image into a C array. Prints a Markdown report on standard output,
# with the targets and whether this run met them: every case within 3 times
# the floor (the texture cases (b) and (c) read tens of megabytes and write a
# texel array of at most 2,048 texels), and the peak memory under 8 MiB.
#
#   bench/run.sh [RUNS]
#
# RUNS timed runs per command (default 7) after one warm-up; xxd gets
# min(RUNS, 3) since one run of it takes seconds. The commands of one case
# are timed in turns, so that a change of load on the machine falls on all
# of them alike. Environment:
#   BENCH_DIR  where the inputs and outputs go (default /tmp/vorla-bench)
#   BUILD_DIR  the Release build (default build-bench in the source tree)
#   CONVERTER  the converter binary to time (default the Release build's)
#   REFERENCE  another build of the converter (say, of an earlier commit):
#              every case is converted by both and the output files and
#              console texts are compared byte for byte
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
xxd_runs=$((runs < 3 ? runs : 3))

need() { command -v "$1" >/dev/null 2>&1 || { echo "bench: $1 is missing (Debian package $2)" >&2; exit 2; }; }
need xxd xxd
need cmake cmake

build_and_make_inputs vorla vorla_timeit vorla_floor
vorla=${CONVERTER:-$build/vorla}
timeit=$build/vorla_timeit
floor=$build/vorla_floor

size() { stat -c %s "$1"; }

echo "## Run of $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "Machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo); files on $(df -T "$work" | awk 'NR == 2 { print $2 }') ($work)."
echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg) (times are wall-clock; other work on the machine shows in them)."
echo "Converter: $vorla ($(build_description "$vorla"))."
echo "Command: \`bench/run.sh $runs\`, medians of $runs runs after a warm-up (xxd: $xxd_runs runs); the fastest run in brackets."
echo
rows_again=()
rows_clean=()
same_list=()
rss_list=()
# case label, name, scene, image (or -), then the converter's options
bench_case() {
  local label=$1 name=$2 scene=$3 image=$4
  shift 4
  local opts=("$@")
  local out=$name.c
  cd "$work"
  # One checked conversion first: the scene must convert without error.
  if ! "$vorla" "${opts[@]}" "$scene" "$out" >"$name.console" 2>&1 || grep -q 'ERROR' "$name.console"; then
    echo "bench: $scene did not convert; see $work/$name.console" >&2
    exit 1
  fi
  if [ -n "${REFERENCE:-}" ]; then
    mkdir -p reference
    "$REFERENCE" "${opts[@]}" "$scene" "$out" >"reference/$name.console" 2>&1 || true
    mv "$out" "reference/$out"
    "$vorla" "${opts[@]}" "$scene" "$out" >"$name.console" 2>&1 || true
    if cmp -s "$out" "reference/$out" && cmp -s "$name.console" "reference/$name.console"; then
      same_list+=("$name")
    else
      echo "bench: $name: output differs from the reference's ($work/reference)" >&2
      exit 1
    fi
  fi
  local inputs=("$scene")
  [ "$image" != - ] && inputs+=("$image")
  local in_bytes=0 f
  for f in "${inputs[@]}"; do in_bytes=$((in_bytes + $(size "$f"))); done
  local out_bytes
  out_bytes=$(size "$out")

  # The floor reads the same input (scene and picture) once and writes as
  # many bytes as the converter wrote: the same work without the conversion.

  # Two situations: the output files are there from the run before (a build
  # converting again), or each run removes them first (a clean build).
  local mode v c x xr row
  for mode in again clean; do
    local rm_out=() rm_cat=() rm_xxd=()
    if [ "$mode" = clean ]; then
      rm_out=(-r "$out"); rm_cat=(-r "$name.floor"); rm_xxd=(-r "$name.xxd.c")
    fi
    local vmin cmin xmin
    local specs=(-o "$name.console" "${rm_out[@]}" -- "$vorla" "${opts[@]}" "$scene" "$out"
                 :: "${rm_cat[@]}" -- "$floor" "$name.floor" "$out_bytes" "${inputs[@]}")
    [ "$image" != - ] && specs+=(:: -n "$xxd_runs" -o "$name.xxd.c" "${rm_xxd[@]}" -- xxd -i "$image")
    local lines
    mapfile -t lines < <("$timeit" -n "$runs" -C "$work" "${specs[@]}")
    [ "${#lines[@]}" -ge 2 ] || { echo "bench: timing $name failed" >&2; exit 1; }
    read -r v vmin _ _ <<<"${lines[0]}"
    read -r c cmin _ _ <<<"${lines[1]}"
    x=- xr=- xmin=
    if [ "$image" != - ]; then
      read -r x xmin _ _ <<<"${lines[2]}"
      xr=$(ratio "$x" "$v")
      xmin=" ($xmin)"
    fi
    local vc met
    vc=$(ratio "$v" "$c")
    met=$(awk -v r="$vc" 'BEGIN { print (r <= 3.0) ? "yes" : "no" }')
    row="| $label | $in_bytes | $out_bytes | $v ($vmin) | $c ($cmin) | $vc | $met | $x$xmin | $xr |"
    if [ "$mode" = again ]; then rows_again+=("$row"); else rows_clean+=("$row"); fi
  done
  local rss
  rss=$(peak_rss "$vorla" "${opts[@]}" "$scene" "$out")
  rss_list+=("$label|$rss")
  rm -f "$name.floor" "$name.xxd.c"
}

bench_case "tiny: one triangle" tiny tiny.3ds -
bench_case "(a) 256 objects" objects objects.3ds -
bench_case "(a) 256 objects, -g:f3dex2" objects_g objects.3ds - -g:f3dex2
bench_case "(b) BMP 1360 x 12000" bitmap bitmap.3ds BITMAP.BMP
bench_case "(c) CEL 4096 x 4096" cel cel.3ds IMAGE.CEL
bench_case "(d) 512 waypoints" waypoints waypoints.3ds -

header="| case | input bytes | output bytes | vorla ms | floor ms | vorla/floor | within 3 x floor | xxd -i ms | xxd/vorla |"
rule="|---|---:|---:|---:|---:|---:|---|---:|---:|"
echo "### Output files already there (a build converting again)"
echo
echo "$header"; echo "$rule"
printf '%s\n' "${rows_again[@]}"
echo
echo "### Output files removed before each run (a clean build)"
echo
echo "$header"; echo "$rule"
printf '%s\n' "${rows_clean[@]}"
echo
echo "### Peak resident memory (GNU time, maximum resident set size, the largest of three runs)"
echo
echo "| case | kB | under 8 MiB |"
echo "|---|---:|---|"
printf '%s\n' "${rss_list[@]}" | awk -F'|' '{ printf "| %s | %s | %s |\n", $1, $2, ($2 < 8192) ? "yes" : "no" }'
lo=$(printf '%s\n' "${rss_list[@]}" | awk -F'|' '{ print $2 }' | sort -n | head -1)
hi=$(printf '%s\n' "${rss_list[@]}" | awk -F'|' '{ print $2 }' | sort -n | tail -1)
echo
echo "From $lo to $hi kB over all cases."
if [ -n "${REFERENCE:-}" ]; then
  echo
  echo "Output files and console texts identical to those of $REFERENCE for: ${same_list[*]}."
fi
