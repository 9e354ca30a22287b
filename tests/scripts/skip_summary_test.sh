#!/usr/bin/env bash
# The summary ctest prints after the tests: the skipped tests counted by
# reason, the commonest first, from the files the skipped tests left; no
# line when nothing was skipped or no test ran.
#   skip_summary_test.sh <source directory>
set -euo pipefail
summary="$1/tests/scripts/skip_summary.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

[ -z "$(bash "$summary" "$work/none")" ] || fail "a run that skipped nothing printed a summary"
mkdir "$work/skipped"
[ -z "$(bash "$summary" "$work/skipped")" ] || fail "an empty folder printed a summary"
echo "the emulator tool is not there" >"$work/skipped/Emulator.A"
echo "the emulator tool is not there" >"$work/skipped/Emulator.B_1"
echo "no C file without -g: the scene fails" >"$work/skipped/Emulator.C"
expected="3 tests were skipped, by reason:
      2 the emulator tool is not there
      1 no C file without -g: the scene fails"
got="$(bash "$summary" "$work/skipped")"
[ "$got" = "$expected" ] || fail "the summary reads:
$got
instead of:
$expected"
