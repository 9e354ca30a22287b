#!/usr/bin/env bash
# Converts every fixture scene, the example and the real scenes of
# assimp-testmodels with two builds of the converter under many option sets
# and compares everything each run gives: standard output, standard error,
# exit status and every file it writes (C file, header, picture, make rule).
#   tools/compare_builds.sh OLD_VORLA NEW_VORLA DUMP_FIXTURES [EXTRA_OPTION_SET...]
# OLD_VORLA and NEW_VORLA are converter binaries; DUMP_FIXTURES is the
# vorla_dump_fixtures binary of either build. Each extra option set is one
# argument, its options separated by spaces. Prints each difference and a
# closing count; exits 1 when any run differs.
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 OLD_VORLA NEW_VORLA DUMP_FIXTURES [OPTION_SET...]" >&2; exit 2; }
old=$(realpath "$1"); new=$(realpath "$2"); dump=$(realpath "$3"); shift 3
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
"$dump" "$work/scenes" || exit 1
mkdir -p "$work/scenes/example" && cp "$here/examples/scene.3ds" "$here/examples/crate.bmp" "$work/scenes/example/"
if [ -d /usr/share/assimp/models/3DS ]; then
  for f in /usr/share/assimp/models/3DS/*.3[dD][sS]; do
    d="$work/scenes/real_$(basename "$f" | tr -c 'A-Za-z0-9_\n' _)"; mkdir -p "$d"
    cp /usr/share/assimp/models/3DS/* "$d/" 2>/dev/null; cp "$f" "$d/scene.3ds"
  done
fi
sets=("" "-q" "-t" "-c -s:2 -r" "-p:lvl-1 -sx:-1 -d:h.h -M:m.d" "-g:f3d" "-g:f3dex" "-g:f3dex2 -t -v:p.png -d:h.h"
      "-g:f3dex -q -c" "-g:f3dex2 -f:ci4 -t" "-g:f3dex2 -f:rgba32 -t -r -s:3" "-v:p.png,64x48" "-t -M:m.d -d:h.h")
sets+=("$@")
runs=0 diffs=0
for scene in "$work/scenes"/*/; do
  for opts in "${sets[@]}"; do
    runs=$((runs + 1))
    for which in old new; do
      d="$work/run_$which"; rm -rf "$d"; cp -r "$scene" "$d"
      bin=$old; [ $which = new ] && bin=$new
      # shellcheck disable=SC2086
      (cd "$d" && timeout 60 "$bin" $opts scene.3ds out.c >stdout 2>stderr; echo $? >status)
    done
    if ! diff -r "$work/run_old" "$work/run_new" >"$work/diff" 2>&1; then
      diffs=$((diffs + 1))
      echo "DIFFERS: $(basename "$scene") [$opts]"; head -20 "$work/diff"
    fi
  done
done
echo "$runs runs, $diffs differ"
[ $diffs -eq 0 ]
