#!/usr/bin/env bash
# Run by ctest after the tests (CTestCustom.cmake in the build directory):
# counts the tests GoogleTest skipped in this run by the reason each gave,
# from the files tests/skip_log.cpp leaves in DIR (one a test, its reason as
# its line; ctest empties DIR before the run), so that the summary says how
# many did not run and why: e.g. the emulator comparisons without the
# emulator tool beside the checkout.
#   skip_summary.sh DIR
dir="$1"
[ -d "$dir" ] || exit 0
summary="$(find "$dir" -type f -exec cat {} + 2>/dev/null | sort | uniq -c | sort -rn)"
if [ -n "$summary" ]; then
  total="$(printf '%s\n' "$summary" | awk '{ t += $1 } END { print t }')"
  echo "$total tests were skipped, by reason:"
  printf '%s\n' "$summary"
fi
exit 0
