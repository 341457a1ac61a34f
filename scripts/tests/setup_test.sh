#!/usr/bin/env bash
# The run command installs and builds only what the programs need; the test command installs
# everything the tests need besides.
set -uo pipefail
cd "$(dirname "$0")/../.."
fail=0
bad() { echo "FAIL: $*"; fail=1; }

run=$(bash scripts/setup.sh --list) || bad "setup.sh --list"
all=$(bash scripts/setup.sh --test --list) || bad "setup.sh --test --list"
in_list() { grep -qx -- "$1" <<<"$2"; }

# Whatever the programs need, the tests need too.
while read -r p; do
  in_list "$p" "$all" || bad "$p is installed for run.sh but not for test.sh"
done <<<"$run"

# What the programs need at build and run time, by what needs it.
for p in qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql fonts-noto-cjk qt6-translations-l10n \
         libsodium-dev libmuparser-dev libxlsxwriter-dev pxlib-dev mdbtools-dev; do
  in_list "$p" "$run" || bad "run.sh does not install $p"
done

# What only the tests use: the test framework, the throwaway server, the independent readers of
# printed and exported files, the X tools for looking at windows.
for p in libgtest-dev libgmock-dev libbenchmark-dev postgresql poppler-utils libreoffice-calc-nogui \
         python3-dbfread xvfb xdotool imagemagick; do
  in_list "$p" "$all" || bad "test.sh does not install $p"
  in_list "$p" "$run" && bad "run.sh installs the test tool $p"
done

grep -q '^bash scripts/setup.sh --test$' scripts/test.sh || bad "test.sh does not install the test packages"
grep -q '^bash scripts/setup.sh$' scripts/run.sh || bad "run.sh does not install the run packages"
grep -q '^bash scripts/build.sh --run$' scripts/run.sh || bad "run.sh builds more than the programs"

# Without the tests the project configures with GoogleTest out of sight and registers no test.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if cmake -S . -B "$tmp" -DTV_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tmp/configure.log" 2>&1; then
  n=$(cd "$tmp" && ctest -N 2>/dev/null | sed -n 's/^Total Tests: //p')
  [ "${n:-0}" = 0 ] || bad "a build without tests registers $n tests"
  cmake --build "$tmp" --target help >"$tmp/targets" 2>&1
  for t in kalmor dunsel mirrel vuzevuz tvdb; do
    grep -qE "(^|[ .])$t([: ]|$)" "$tmp/targets" || bad "no target $t without the tests"
  done
else
  cat "$tmp/configure.log"
  bad "the project does not configure without the tests"
fi

[ $fail -eq 0 ] && echo "setup, run and test scripts agree"
exit $fail
