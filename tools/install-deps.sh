#!/usr/bin/env bash
# Installs the Debian packages of one or more sets, those that are missing
# only, with apt-get as root or through sudo. When another installation holds
# the package manager's lock, it waits for it (up to VORLA_LOCK_WAIT seconds,
# 600 by default) instead of failing.
#
#   install-deps.sh [--dry-run] [SET...]
#
# Sets: build (what building the converter needs), test (build and everything
# the test suite needs; the default), fuzz (build and the fuzz target's
# compiler runtime), bench (build and what bench/real_models.sh reads:
# assimp's command-line tool and the packages whose meshes it exports), all.
# --dry-run prints the set's packages on one line and
# installs nothing.
set -euo pipefail

# One line per group: the set it belongs to, then its packages. A package
# group added to a set is one more line here.
groups=(
  "build cmake make g++ pkg-config libstb-dev"                  # the converter (stb_image for -t)
  "build libmeshoptimizer-dev libpng-dev libjpeg62-turbo-dev"   # list ordering, decoders
  "test libgtest-dev googletest"                                # the test suite
  "test clang"                                                  # generated files compiled with clang too
  "test imagemagick assimp-testmodels"                          # test pictures and real scenes
  "test lib3ds-dev"                                             # the keyframer's yardstick in the tests
  "test mupen64plus-ui-console mupen64plus-rsp-hle mupen64plus-video-rice mupen64plus-video-glide64mk2 mupen64plus-input-all mupen64plus-audio-all xvfb xauth libgl1-mesa-dri binutils-mips-linux-gnu python3"  # the emulator comparisons (../shared/emu/README.md)
  "fuzz clang libclang-rt-14-dev"                               # the fuzz target
  "bench assimp-utils assimp-testmodels libcgal-demo"           # bench/real_models.sh: the exporter and the real meshes
)

usage() {
  echo "usage: $0 [--dry-run] [build|test|fuzz|bench|all]..." >&2
  exit 2
}

dry_run=0
sets=()
for arg in "$@"; do
  case "$arg" in
    --dry-run | -n) dry_run=1 ;;
    build | test | fuzz | bench | all) sets+=("$arg") ;;
    *) echo "install-deps.sh: unknown set \"$arg\"" >&2; usage ;;
  esac
done
[ "${#sets[@]}" -ne 0 ] || sets=(test)

# The groups each set takes: its own, and the build's for every set.
wanted() {
  local group_set="$1" s
  for s in "${sets[@]}"; do
    [ "$s" = all ] || [ "$s" = "$group_set" ] || [ "$group_set" = build ] && return 0
  done
  return 1
}

packages=()
for line in "${groups[@]}"; do
  read -r -a words <<<"$line"
  wanted "${words[0]}" || continue
  for p in "${words[@]:1}"; do
    case " ${packages[*]} " in *" $p "*) ;; *) packages+=("$p") ;; esac
  done
done

if [ "$dry_run" -eq 1 ]; then
  echo "${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
wait_seconds="${VORLA_LOCK_WAIT:-600}"
poll_seconds="${VORLA_LOCK_POLL:-5}"

# apt-get waits for the dpkg lock itself (DPkg::Lock::Timeout); a lock it
# does not wait for (the package lists' during an update) is retried here
# until the wait is over.
apt_get() {
  local start=$SECONDS output status
  while :; do
    status=0
    output="$("${as_root[@]}" apt-get -o DPkg::Lock::Timeout="$wait_seconds" "$@" 2>&1)" || status=$?
    printf '%s\n' "$output"
    [ "$status" -ne 0 ] || return 0
    if ! grep -qiE 'could not get lock|unable to acquire the dpkg frontend lock|unable to lock' <<<"$output"; then
      return "$status"
    fi
    if [ $((SECONDS - start)) -ge "$wait_seconds" ]; then
      echo "install-deps.sh: the package manager stayed locked for $wait_seconds s" >&2
      return "$status"
    fi
    echo "install-deps.sh: the package manager is locked by another installation; waiting" >&2
    sleep "$poll_seconds"
  done
}

apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
