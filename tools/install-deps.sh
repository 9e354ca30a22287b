#!/usr/bin/env bash
# Installs the Debian packages that building, testing and fuzzing need, those
# that are missing only. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  cmake make g++ pkg-config libstb-dev   # the converter (stb_image for -t)
  libmeshoptimizer-dev libpng-dev libjpeg62-turbo-dev  # list ordering, decoders
  libgtest-dev googletest                # the test suite
  imagemagick assimp-testmodels          # test pictures and real scenes
  clang libclang-rt-14-dev               # the fuzz target
  mupen64plus-ui-console mupen64plus-rsp-hle mupen64plus-video-rice mupen64plus-video-glide64mk2 mupen64plus-input-all mupen64plus-audio-all xvfb xauth libgl1-mesa-dri binutils-mips-linux-gnu python3  # the emulator comparisons (../shared/emu/README.md)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
