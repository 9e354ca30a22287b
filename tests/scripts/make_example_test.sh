#!/usr/bin/env bash
# Runs make with the makefile shown in README.md (taken from between its
# ```make fences, so the two cannot drift) and the built program on the PATH:
# a scene that converts, one named in upper case (.3DS) and one that fails.
# The failed target must be gone afterwards, so that the next make, after the
# scene is fixed, converts it again.
#   make_example_test.sh <vorla binary> <source directory>
set -euo pipefail
vorla="$(realpath "$1")"
source="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

sed -n '/^```make$/,/^```$/{/^```/d;p}' "$source/README.md" >"$work/Makefile"
[ -s "$work/Makefile" ] || fail "README.md has no \`\`\`make block"

mkdir -p "$work/bin" "$work/good" "$work/bad"
ln -s "$vorla" "$work/bin/vorla"
export PATH="$work/bin:$PATH"
# The scene's texture is looked up beside the scene and in the current
# directory: the good scenes have it, the bad one does not, so its conversion
# stops with exit status 1 after its file was begun.
cp "$source/examples/scene.3ds" "$work/good/scene.3ds"
cp "$source/examples/scene.3ds" "$work/good/CRATES.3DS"
cp "$source/examples/crate.bmp" "$work/good/crate.bmp"
cp "$source/examples/scene.3ds" "$work/bad/scene.3ds"
cd "$work"

status=0
make -k good/scene.c good/CRATES.c bad/scene.c >make1.log 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "make succeeded on a scene whose conversion fails: $(cat make1.log)"
grep -q 'Encountered an ERROR' make1.log || fail "the bad scene did not fail in the conversion: $(cat make1.log)"
[ -s good/scene.c ] || fail "good/scene.c was not written: $(cat make1.log)"
[ -s good/CRATES.c ] || fail "good/CRATES.c (from .3DS) was not written: $(cat make1.log)"
[ ! -e bad/scene.c ] || fail "the failed conversion's bad/scene.c was left behind"

# Fixed: the texture is there now, and the target is made again.
cp "$source/examples/crate.bmp" "$work/bad/crate.bmp"
make bad/scene.c >make2.log 2>&1 || fail "make after the fix failed: $(cat make2.log)"
grep -q '^vorla ' make2.log || fail "make after the fix did not run vorla: $(cat make2.log)"
[ -s bad/scene.c ] || fail "bad/scene.c was not written after the fix"

# Everything is up to date now: nothing is converted again.
make good/scene.c good/CRATES.c bad/scene.c >make3.log 2>&1 || fail "the third make failed: $(cat make3.log)"
if grep -q '^vorla ' make3.log; then fail "up-to-date targets were converted again: $(cat make3.log)"; fi
