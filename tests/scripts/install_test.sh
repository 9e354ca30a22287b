#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands there: the
# program, and a manual page that renders without warnings and names every
# option the program's usage text lists.
#   install_test.sh <build directory>
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
bin="$prefix/bin/vorla"
page="$prefix/share/man/man1/vorla.1"
[ -x "$bin" ] || { echo "not installed: bin/vorla" >&2; exit 1; }
[ -f "$page" ] || { echo "not installed: share/man/man1/vorla.1" >&2; exit 1; }

if ! command -v groff >/dev/null; then
  echo "groff is not installed: the manual page was not rendered"
  exit 77
fi
warnings="$(groff -man -ww -z "$page" 2>&1)"
if [ -n "$warnings" ]; then
  echo "the manual page renders with warnings:" >&2
  echo "$warnings" >&2
  exit 1
fi

# The page's title line names the version the program prints (once the
# program answers --version with status 0).
if version="$("$bin" --version 2>/dev/null)"; then
  head -n 1 "$page" | grep -qF "\"$version\"" ||
    { echo "the manual page's title line does not name \"$version\": $(head -n 1 "$page")" >&2; exit 1; }
fi

# Plain text: no bold or underline by overstriking, no escape sequences.
text="$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)"
# The usage text comes with the missing file names (exit status 2); each of
# its option lines begins with a tab and the option, e.g. "\t-p:[name] ...".
usage="$("$bin" || true)"
options="$(printf '%s\n' "$usage" | sed -n 's/^\t\(-[A-Za-z]*\).*/\1/p')"
[ -n "$options" ] || { echo "no option lines in the usage text:" >&2; echo "$usage" >&2; exit 1; }
missing=0
for option in $options; do
  if ! grep -qE -- "(^|[^A-Za-z-])${option}([^A-Za-z]|\$)" <<<"$text"; then
    echo "the manual page does not name option $option" >&2
    missing=1
  fi
done
exit "$missing"
