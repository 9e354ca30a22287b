#!/usr/bin/env bash
# tools/install-deps.sh: the packages of each set (a dry run prints them),
# an unknown set refused, and an installation that waits while another one
# holds the package manager's lock. apt-get, dpkg-query and sudo are
# stand-ins on the PATH here: nothing is installed.
#   install_deps_test.sh <source directory>
set -euo pipefail
script="$(realpath "$1")/tools/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

build="cmake make g++ pkg-config libstb-dev libmeshoptimizer-dev libpng-dev libjpeg62-turbo-dev"
[ "$(bash "$script" --dry-run build)" = "$build" ] || fail "build set: $(bash "$script" --dry-run build)"

tests="$(bash "$script" --dry-run test)"
[ "$(bash "$script" --dry-run)" = "$tests" ] || fail "the default set is not the test set"
case "$tests" in "$build "*) ;; *) fail "the test set does not begin with the build set: $tests" ;; esac
for p in libgtest-dev googletest clang imagemagick; do
  case " $tests " in *" $p "*) ;; *) fail "the test set lacks $p: $tests" ;; esac
done
case " $tests " in *" libclang-rt-14-dev "*) fail "the test set holds the fuzz runtime: $tests" ;; esac

fuzz="$(bash "$script" --dry-run fuzz)"
[ "$fuzz" = "$build clang libclang-rt-14-dev" ] || fail "fuzz set: $fuzz"
# Two sets together: each package once.
both="$(bash "$script" -n test fuzz)"
[ "$both" = "$tests libclang-rt-14-dev" ] || fail "test and fuzz: $both"
bench="$(bash "$script" --dry-run bench)"
[ "$bench" = "$build assimp-utils assimp-testmodels libcgal-demo" ] || fail "bench set: $bench"
all="$(bash "$script" --dry-run all)"
[ "$all" = "$both assimp-utils libcgal-demo" ] || fail "all: $all"

status=0
bash "$script" --dry-run tests 2>"$work/err" >/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an unknown set gave status $status"
grep -q 'unknown set "tests"' "$work/err" || fail "no message for an unknown set: $(cat "$work/err")"

# Nothing is installed; apt-get finds the lock held twice, then gets it.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
exit 1
FAKE
cat >"$work/bin/sudo" <<'FAKE'
#!/bin/sh
exec "$@"
FAKE
cat >"$work/bin/apt-get" <<FAKE
#!/bin/sh
echo "\$*" >>"$work/calls"
count=\$(cat "$work/count" 2>/dev/null || echo 0)
echo \$((count + 1)) >"$work/count"
if [ "\$count" -lt 2 ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 1 (apt-get)" >&2
  exit 100
fi
exit 0
FAKE
chmod +x "$work/bin/"*
PATH="$work/bin:$PATH" VORLA_LOCK_POLL=0 bash "$script" build >"$work/out" 2>&1 ||
  fail "the installation did not wait for the lock: $(cat "$work/out")"
grep -q 'waiting' "$work/out" || fail "no word of the wait: $(cat "$work/out")"
[ "$(grep -c ' update$' "$work/calls")" -eq 3 ] || fail "apt-get calls: $(cat "$work/calls")"
grep -q "install -y --no-install-recommends $build\$" "$work/calls" || fail "apt-get calls: $(cat "$work/calls")"

# A lock that is never given up ends the wait with apt-get's status.
echo -100 >"$work/count"
status=0
PATH="$work/bin:$PATH" VORLA_LOCK_POLL=0 VORLA_LOCK_WAIT=0 bash "$script" build >"$work/out" 2>&1 || status=$?
[ "$status" -eq 100 ] || fail "a lock held for good gave status $status: $(cat "$work/out")"
grep -q 'stayed locked' "$work/out" || fail "no word of the lock: $(cat "$work/out")"
