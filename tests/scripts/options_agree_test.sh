#!/usr/bin/env bash
# The options named by the program's --help, by the OPTIONS section of the
# manual page and by the option table of README.md are the same: each text
# is read for the option names it lists (the letters after one or two '-',
# up to an argument such as ":N"), whatever options there are, so that an
# option added to one and not to the others fails here.
#   options_agree_test.sh <vorla binary> <source directory>
set -euo pipefail
vorla="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
name='--?[A-Za-z][A-Za-z0-9]*'

# --help: the lines that begin with a tab and an option; the words up to
# the first that is not an option ("-h, --help Print ...").
"$vorla" --help | grep "^$(printf '\t')-" | while read -r -a words; do
  for word in "${words[@]}"; do
    case "$word" in -*) printf '%s\n' "$word" | grep -oE "^$name" ;; *) break ;; esac
  done
done | sort -u >"$work/help"

# The manual page: the tag line after each .TP of its OPTIONS section, with
# the escapes and quotes of the macros taken out.
sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$source/doc/vorla.1.in" |
  awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' |
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\c//g' -e 's/"/ /g' -e 's/^\.[A-Z]*//' |
  grep -oE "(^|[ ,])$name" | tr -d ' ,' | sort -u >"$work/manual"

# README.md: the first cell of each row of the table under "| option |",
# each name in backticks there.
awk '/^\| option \|/ { table = 1; next } table && !/^\|/ { exit } table' "$source/README.md" |
  while IFS= read -r row; do
    row="${row#| }"
    printf '%s\n' "${row%%\` |*}\`"
  done | grep -oE "\`$name" | tr -d '`' | grep -v '^-*$' | sort -u >"$work/readme"

status=0
for text in help manual readme; do
  [ -s "$work/$text" ] || { echo "no options found in the $text text" >&2; status=1; }
done
for text in manual readme; do
  if ! diff -u --label "--help" --label "$text" "$work/help" "$work/$text" >"$work/diff"; then
    echo "the options of --help and of the $text differ:" >&2
    cat "$work/diff" >&2
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "$(wc -l <"$work/help") options, the same in --help, the manual page and README.md: $(tr '\n' ' ' <"$work/help")"
exit "$status"
