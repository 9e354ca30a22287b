#!/usr/bin/env bash
# The batched planner on real exported models: the larger meshes of Debian's
# assimp-testmodels (each model once, whatever formats it comes in), turned
# into .3ds by assimp's own command-line tool, then measured by
# vorla_list_cost (commands per triangle, vertex transfers per used vertex,
# against the reference batchers). Prints the tool's report.
#
#   bench/real_models.sh     (BUILD_DIR, BENCH_DIR as for run.sh)
#
# Needs the packages assimp-testmodels and assimp-utils.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
work=${BENCH_DIR:-/tmp/vorla-bench}/real
models=/usr/share/assimp/models
command -v assimp >/dev/null || { echo "bench: assimp is missing (Debian package assimp-utils)" >&2; exit 2; }
[ -d "$models" ] || { echo "bench: $models is missing (Debian package assimp-testmodels)" >&2; exit 2; }
{
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_TESTS=OFF -DVORLA_BENCH=ON
  cmake --build "$build" -j6 --target vorla_list_cost
} >"$work.build.log" 2>&1 || { cat "$work.build.log" >&2; exit 1; }
mkdir -p "$work"
# kind, file under the models' folder
set_list=(
  "organic|PLY/Wuson.ply"
  "organic|Collada/duck_triangulate.dae"
  "organic|X/BCN_Epileptic.X"
  "organic|COB/dwarf.cob"
  "organic|COB/spider_6_6_ascii.cob"
  "mechanical|Collada/teapots.DAE"
  "mechanical|glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"
  "mapped sphere|Collada/earthCylindrical.DAE"
)
scenes=()
echo "| model | kind | faces |"
echo "|---|---|---:|"
for entry in "${set_list[@]}"; do
  kind=${entry%%|*} file=${entry#*|}
  out=$work/$(basename "${file%.*}").3ds
  assimp export "$models/$file" "$out" >/dev/null 2>&1 || { echo "bench: assimp could not export $file" >&2; continue; }
  faces=$(assimp info "$out" 2>/dev/null | awk -F: '/^Faces/ { gsub(/ /, "", $2); f = $2 } END { print f }' || true)
  echo "| $file | $kind | ${faces:-?} |"
  scenes+=("$out")
done
echo
"$build/vorla_list_cost" "${scenes[@]}"
