#!/usr/bin/env bash
# The batched planner on real models: meshes that Debian packages ship as
# data (assimp-testmodels' sample models, the scanned, mechanical, organic
# and terrain meshes of CGAL's data archive in libcgal-demo), each model
# once, turned into .3ds by assimp's command-line tool and measured by
# `vorla_list_cost --per-scene`: per model and over the set, vertex
# transfers per used vertex and commands per triangle with f3dex2 and f3d,
# each beside its lower bound. Prints a section for bench/RESULTS.md.
#
#   bench/real_models.sh     (BUILD_DIR, BENCH_DIR as for run.sh)
#
# Needs assimp-utils (the exporter) and reads assimp-testmodels and
# libcgal-demo; `tools/install-deps.sh bench` installs them. The script
# installs nothing: a package that is missing has its models skipped, with a
# line saying so.
#
# The set holds models of 2,000 faces or more whose faces share their
# vertices (at most 0.75 used vertices a face once exported): an export that
# gives every face corners of its own leaves nothing to reuse. Models of more
# than 65,535 faces do not fit one .3ds mesh; the exporter splits them into
# meshes of at most 65,535 vertices, each face with corners of its own, and
# they are measured apart, as the exporter gives them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
work=${BENCH_DIR:-/tmp/vorla-bench}/real
command -v assimp >/dev/null || { echo "bench: assimp is missing (Debian package assimp-utils)" >&2; exit 2; }
mkdir -p "$work"
{
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_TESTS=OFF -DVORLA_BENCH=ON
  cmake --build "$build" -j6 --target vorla_list_cost
} >"$work.build.log" 2>&1 || { cat "$work.build.log" >&2; exit 1; }

assimp_models=/usr/share/assimp/models
cgal_archive=/usr/share/doc/libcgal-dev/data.tar.gz

# package|kind|file: a file under assimp_models, or a member of CGAL's data
# archive (under data/).
set_list=(
  "libcgal-demo|scanned|meshes/armadillo.off"
  "libcgal-demo|scanned|meshes/ChineseDragon-10kv.off"
  "libcgal-demo|scanned|meshes/femur.off"
  "libcgal-demo|scanned|meshes/blade.off"
  "libcgal-demo|mechanical|meshes/fandisk.off"
  "libcgal-demo|mechanical|meshes/anchor_dense.off"
  "libcgal-demo|mechanical|meshes/turbine.off"
  "libcgal-demo|mechanical|meshes/couplingdown.off"
  "assimp-testmodels|mechanical|glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"
  "assimp-testmodels|mechanical|Q3D/E-AT-AT.q3o"
  "assimp-testmodels|mechanical|Collada/teapots.DAE"
  "assimp-testmodels|building|IFC/AC14-FZK-Haus.ifc"
  "assimp-testmodels|organic|OBJ/WusonOBJ.obj"
  "assimp-testmodels|organic|Collada/duck_triangulate.dae"
  "assimp-testmodels|organic|X/BCN_Epileptic.X"
  "assimp-testmodels|organic|Collada/human.zae"
  "assimp-testmodels|organic|BLEND/HUMAN.blend"
  "assimp-testmodels|organic|IQM/mrfixit.iqm"
  "libcgal-demo|organic|meshes/cow.off"
  "libcgal-demo|organic|meshes/camel.off"
  "libcgal-demo|organic|meshes/dino.off"
  "libcgal-demo|organic|meshes/homer.off"
  "assimp-testmodels|terrain|HMP/terrain.hmp"
  "libcgal-demo|terrain|meshes/horizons.off"
  "libcgal-demo|terrain|meshes/three_peaks.off"
)
# Above 65,535 faces.
split_list=(
  "libcgal-demo|scanned|meshes/bunny00.off"
  "assimp-testmodels|organic|BLEND/SuzanneSubdiv_252.blend"
)

have_package() {
  case "$1" in
    assimp-testmodels) [ -d "$assimp_models" ] ;;
    libcgal-demo) [ -f "$cgal_archive" ] ;;
    *) return 1 ;;
  esac
}

for p in assimp-testmodels libcgal-demo; do
  have_package "$p" || echo "bench: skipping the models of $p (not installed: tools/install-deps.sh bench)" >&2
done

# Exports the models of a list into $work/<package>/<kind>/ and prints the
# exported files' paths (relative to $work), one a line; a missing
# package's models are left out.
export_models() {
  local entry package kind file source out
  for entry in "$@"; do
    IFS='|' read -r package kind file <<<"$entry"
    have_package "$package" || continue
    if [ "$package" = libcgal-demo ]; then
      tar -xzf "$cgal_archive" -C "$work" "data/$file"
      source=$work/data/$file
    else
      source=$assimp_models/$file
    fi
    out=$package/$kind/$(basename "${file%.*}").3ds
    mkdir -p "$work/$(dirname "$out")"
    if ! assimp export "$source" "$work/$out" >"$work/export.log" 2>&1; then
      echo "bench: assimp could not export $file: $(tail -1 "$work/export.log")" >&2
      continue
    fi
    echo "$out"
  done
}

mapfile -t scenes < <(export_models "${set_list[@]}")
mapfile -t split < <(export_models "${split_list[@]}")

cd "$work"
echo "## The planner on real models ($(date -u +%Y-%m-%d))"
echo
echo "    bench/real_models.sh"
echo
echo "Models that Debian packages ship as data, exported to .3ds by assimp $(dpkg-query -W -f='${Version}' assimp-utils 2>/dev/null || echo '?')'s"
echo "\`assimp export\` and measured by \`vorla_list_cost --per-scene\`. Packages:"
for p in assimp-testmodels libcgal-demo; do
  echo "- $p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo '(not installed)')"
done
echo
echo "Each figure is followed by its lower bound in brackets: every used"
echo "vertex is moved at least once (1.000), and a list has at least one"
echo "triangle command a face (a pair with f3dex2) and a load for every"
echo "buffer's worth of used vertices."
echo
echo "### ${#scenes[@]} models of 2,000 faces or more whose faces share vertices"
echo
[ "${#scenes[@]}" -eq 0 ] || "$build/vorla_list_cost" --per-scene "${scenes[@]}"
echo
echo "Targets: f3dex2 at most 1.10 transfers a used vertex and 0.56 commands a"
echo "triangle; f3d at most 1.25 and 1.12."
if [ "${#split[@]}" -gt 0 ]; then
  echo
  echo "### Above 65,535 faces, as the exporter splits them"
  echo
  echo "Meshes of at most 65,535 vertices, every face with corners of its own."
  echo
  "$build/vorla_list_cost" --per-scene "${split[@]}"
fi
