# Shared by the benchmark scripts (sourced): where the build and the inputs
# go, the Release build of the given targets and the inputs, peak RSS,
# ratios and the report's head. Expects root to be set.

build=${BUILD_DIR:-$root/build-bench}
work=${BENCH_DIR:-/tmp/vorla-bench}

[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }

# Builds the targets given and writes the inputs into $work.
build_and_make_inputs() {
  mkdir -p "$work"
  {
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_TESTS=OFF -DVORLA_BENCH=ON
    cmake --build "$build" -j6 --target vorla_bench_inputs "$@"
  } >"$work.build.log" 2>&1 || { cat "$work.build.log" >&2; exit 1; }
  "$build/vorla_bench_inputs" "$work"
}

# GNU time's maximum resident set size of a command in kB, the largest of
# three runs: which pages of the program file are mapped in varies a little.
peak_rss() {
  local rss=0 r k
  for k in 1 2 3; do
    r=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }')
    [ "$r" -gt "$rss" ] && rss=$r
  done
  echo "$rss"
}
# How a binary was built, as the binary itself tells: its build type from
# the cache beside it (when there is one) and how it is linked.
build_description() {
  local bin=$1 type=unknown link=static
  local cache
  cache=$(dirname "$bin")/CMakeCache.txt
  [ -f "$cache" ] && type=$(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$cache")
  ldd "$bin" >/dev/null 2>&1 && link="dynamically linked: $(ldd "$bin" | awk '/=>/ { print $1 }' | sed 's/\.so.*//' | sort -u | tr '\n' ' ' | sed 's/ $//')"
  echo "build type ${type:-none}, $link"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The report's heading, machine and load lines.
report_head() {
  echo "## Run of $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo
  echo "Machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)."
  echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)."
  echo "Converter: $build/vorla ($(build_description "$build/vorla"))."
}
