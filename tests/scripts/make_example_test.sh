#!/usr/bin/env bash
# Runs make with the makefile shown in README.md (taken from between its
# ```make fences, so the two cannot drift) and the built program on the PATH:
# a scene that converts (in the game form of -g:f3dex2), one named in upper
# case (.3DS) and one that fails;
# then the rules of -M: a changed texture makes its scenes again, a removed
# one does not stop make.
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
# The rule writes the game form: the lists of -g:f3dex2, with their check.
grep -qx '#if !defined(F3DEX_GBI_2)' good/scene.c || fail "good/scene.c is not written for F3DEX2: $(head -c 600 good/scene.c)"

# Fixed: the texture is there now, and the target is made again.
cp "$source/examples/crate.bmp" "$work/bad/crate.bmp"
make bad/scene.c >make2.log 2>&1 || fail "make after the fix failed: $(cat make2.log)"
grep -q '^vorla ' make2.log || fail "make after the fix did not run vorla: $(cat make2.log)"
[ -s bad/scene.c ] || fail "bad/scene.c was not written after the fix"

# Everything is up to date now: nothing is converted again.
make good/scene.c good/CRATES.c bad/scene.c >make3.log 2>&1 || fail "the third make failed: $(cat make3.log)"
if grep -q '^vorla ' make3.log; then fail "up-to-date targets were converted again: $(cat make3.log)"; fi

# The rules -M wrote name each scene's texture: a changed texture makes the
# scenes that use it again, and nothing else.
grep -qx 'good/scene.c: good/scene.3ds good/crate.bmp' good/scene.d ||
  fail "good/scene.d does not name the scene and its texture: $(cat good/scene.d 2>&1)"
touch -d "@$(( $(date +%s) + 10 ))" good/crate.bmp
make good/scene.c good/CRATES.c bad/scene.c >make4.log 2>&1 || fail "make after a texture change failed: $(cat make4.log)"
[ "$(grep -c '^vorla ' make4.log)" -eq 2 ] || fail "a changed texture did not make exactly its two scenes again: $(cat make4.log)"
grep -q '^vorla .*good/scene.c$' make4.log || fail "good/scene.c was not made again: $(cat make4.log)"

# The texture removed, and the scene changed to one that names none: make
# does not stop at the missing file, and the new rule names no texture.
rm good/crate.bmp
printf '\x4d\x4d\x06\x00\x00\x00' >good/scene.3ds
touch -d "@$(( $(date +%s) + 20 ))" good/scene.3ds
make good/scene.c >make5.log 2>&1 || fail "make after the texture was removed failed: $(cat make5.log)"
grep -q '^vorla ' make5.log || fail "make after the texture was removed did not convert: $(cat make5.log)"
grep -qx 'good/scene.c: good/scene.3ds' good/scene.d || fail "the new rule: $(cat good/scene.d)"
