#!/bin/sh
# Fails when two folders under src/ include each other, directly or through
# other folders: every '#include "x/..."' of a file in folder y is an edge
# y -> x, and the edges must form no cycle.
set -eu
src=${1:-$(dirname "$0")/../src}
edges=$(for dir in "$src"/*/; do
    from=$(basename "$dir")
    grep -ho '^#include "[a-z_]*/' "$dir"*.h "$dir"*.cpp 2>/dev/null |
        sed 's/^#include "\([a-z_]*\)\/$/\1/' | sort -u |
        while read -r to; do [ "$to" = "$from" ] || echo "$from $to"; done
done)
# tsort prints a warning naming the folders of a cycle and exits non-zero.
if ! out=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null) || [ -n "$out" ]; then
    echo "folder include cycle:" >&2
    printf '%s\n' "$out" >&2
    exit 1
fi
printf '%s\n' "$edges" | sed 's/ / -> /'
