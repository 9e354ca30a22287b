#!/usr/bin/env bash
# Paired CPU-time figures of the big scene (objects.3ds, 256 objects): the
# default list, -g:f3dex2 and the floor (vorla_floor: the input read once and
# as many bytes written as the default list writes), each as the CPU time of
# the process (perf stat's task-clock: user and system time together, less
# sensitive to the machine's load than wall-clock time). A round runs every
# command RUNS times under perf stat and takes their mean; the rounds take
# the commands in turns, so a change of load falls on all of them alike. The
# report gives the median of the rounds for each command and, for each
# ratio, the median of the rounds' own ratios. Prints a Markdown report.
#
#   bench/cpu_time.sh [ROUNDS [RUNS]]
#
# ROUNDS defaults to 9, RUNS to 5. Environment:
#   BENCH_DIR  where the inputs and outputs go (default /tmp/vorla-cpu)
#   BUILD_DIR  the Release build (default build-bench in the source tree)
#   CONVERTER  the converter binary to time (default the Release build's)
#   BEFORE     an earlier build of the converter, timed in the same rounds
#              ("before" column); its outputs are compared byte for byte
#              with the converter's first
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
work=${BENCH_DIR:-/tmp/vorla-cpu}
rounds=${1:-9}
runs=${2:-5}
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
command -v perf >/dev/null 2>&1 || { echo "bench: perf is missing (Debian package linux-perf)" >&2; exit 2; }

build_and_make_inputs vorla vorla_floor
after=${CONVERTER:-$build/vorla}
before=${BEFORE:-}
floor=$build/vorla_floor
cd "$work"
# Each build writes into its own directory, under the same names: the
# file's head names the output file.
mkdir -p before after

builds=(after)
[ -n "$before" ] && builds=(before after)
binary() { if [ "$1" = before ]; then echo "$before"; else echo "$after"; fi; }

# The cases: name and the converter's options (none for the default list).
cases=(default g)
options() { if [ "$1" = g ]; then echo "-g:f3dex2"; fi; }

if [ -n "$before" ]; then
  for c in "${cases[@]}"; do
    # shellcheck disable=SC2046
    (cd before && "$before" $(options "$c") ../objects.3ds "$c.c" >"$c.console" 2>&1)
    # shellcheck disable=SC2046
    (cd after && "$after" $(options "$c") ../objects.3ds "$c.c" >"$c.console" 2>&1)
    if ! cmp -s "before/$c.c" "after/$c.c" || ! cmp -s "before/$c.console" "after/$c.console"; then
      echo "bench: $c: the output differs from that of $before" >&2
      exit 1
    fi
  done
fi
# shellcheck disable=SC2046
(cd after && "$after" ../objects.3ds default.c >/dev/null 2>&1)
written=$(stat -c %s after/default.c)

# Mean task-clock milliseconds of RUNS runs of a command.
cpu_ms() {
  perf stat -x, -e task-clock -r "$runs" -- "$@" 2>&1 >/dev/null | awk -F, '$3 == "task-clock" { print $1; exit }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A samples
for ((r = 0; r < rounds; ++r)); do
  for b in "${builds[@]}"; do
    for c in "${cases[@]}"; do
      # shellcheck disable=SC2046
      samples[$b.$c]+="$(cpu_ms "$(binary "$b")" $(options "$c") objects.3ds "$b/$c.c") "
    done
  done
  samples[floor]+="$(cpu_ms "$floor" floor.out "$written" objects.3ds) "
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

med() { tr ' ' '\n' <<<"${samples[$1]}" | grep . | median; }
# The median over the rounds of the round's ratio of two commands.
paired() {
  local -a a b
  read -r -a a <<<"${samples[$1]}"
  read -r -a b <<<"${samples[$2]}"
  for ((r = 0; r < ${#a[@]}; ++r)); do awk -v x="${a[r]}" -v y="${b[r]}" 'BEGIN { print x / y }'; done | median
}
fmt() { awk -v v="$1" 'BEGIN { printf "%.2f", v }'; }

report_head | grep -v "^Converter:"
echo "Converter: $after ($(build_description "$after"))."
[ -n "$before" ] && echo "Before: $before ($(build_description "$before"))."
echo "Command: \`bench/cpu_time.sh $rounds $runs\`: $rounds rounds, each the mean CPU time (perf stat task-clock) of $runs runs of every command in turn; medians of the rounds, ratios the medians of the rounds' ratios. Load average $load_before before, $load_after after."
echo
if [ -n "$before" ]; then
  echo "| figure | before | after | target |"
  echo "|---|---:|---:|---|"
else
  echo "| figure | after | target |"
  echo "|---|---:|---|"
fi
row() {
  local label=$1 target=$2 after_value=$3 before_value=${4:-}
  if [ -n "$before" ]; then
    echo "| $label | $before_value | $after_value | $target |"
  else
    echo "| $label | $after_value | $target |"
  fi
}
b_default= b_g= b_df= b_gd=
if [ -n "$before" ]; then
  b_default=$(fmt "$(med before.default)")
  b_g=$(fmt "$(med before.g)")
  b_df=$(fmt "$(paired before.default floor)")
  b_gd=$(fmt "$(paired before.g before.default)")
fi
a_df=$(fmt "$(paired after.default floor)")
a_gd=$(fmt "$(paired after.g after.default)")
row "default list on objects.3ds, CPU ms" "" "$(fmt "$(med after.default)")" "$b_default"
row "-g:f3dex2 on objects.3ds, CPU ms" "" "$(fmt "$(med after.g)")" "$b_g"
row "the floor ($written bytes written), CPU ms" "" "$(fmt "$(med floor)")" "$(fmt "$(med floor)")"
row "default list / floor" "at most 2.50: $(awk -v r="$a_df" 'BEGIN { print (r <= 2.5) ? "met" : "not met" }')" "$a_df" "$b_df"
row "-g:f3dex2 / default list" "at most 1.50: $(awk -v r="$a_gd" 'BEGIN { print (r <= 1.5) ? "met" : "not met" }')" "$a_gd" "$b_gd"
for c in "${cases[@]}"; do
  # shellcheck disable=SC2046
  a_rss=$(peak_rss "$after" $(options "$c") objects.3ds after/$c.c)
  b_rss=
  # shellcheck disable=SC2046
  [ -n "$before" ] && b_rss=$(peak_rss "$before" $(options "$c") objects.3ds before/$c.c)
  label="default list"
  [ "$c" = g ] && label="-g:f3dex2"
  row "$label, peak RSS kB" "" "$a_rss" "$b_rss"
done
if [ -n "$before" ]; then
  echo
  echo "The output files and console texts of both builds are identical for both cases."
fi
