#!/usr/bin/env bash
# Runs the fuzz target from the committed corpus for a bounded time and
# fails on any finding. New inputs go to a scratch corpus, findings (crash-*,
# timeout-*, leak-*, oom-*) to a fresh artifact directory per run.
#   fuzz/run.sh <seconds> [jobs] [build directory] [artifact directory]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${2:-1}"
dir="$(realpath "${3:-build-fuzz}")"
artifacts="${4:-$dir/fuzz-artifacts/$(date +%Y%m%d-%H%M%S)}"
scratch="$dir/fuzz-corpus"
mkdir -p "$scratch" "$artifacts" "$dir/fuzz-cwd"
artifacts="$(realpath "$artifacts")"
corpus="$(realpath fuzz/corpus)"
args=(-max_total_time="$seconds" -timeout=60 -report_slow_units=30 -entropic_scale_per_exec_time=1 -rss_limit_mb=2048 -dict="$(realpath fuzz/vorla.dict)"
      -artifact_prefix="$artifacts/" -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then
  args+=(-fork="$jobs" -ignore_crashes=0)
fi
status=0
# From an empty directory: the program looks for textures there first.
(cd "$dir/fuzz-cwd" && "$dir/vorla_fuzz_convert" "${args[@]}" "$scratch" "$corpus") || status=$?
if ls "$artifacts" | grep -qE '^(crash|timeout|leak|oom|slow-unit)-'; then
  echo "fuzz/run.sh: findings in $artifacts:" >&2
  ls "$artifacts" >&2
  exit 1
fi
exit "$status"
