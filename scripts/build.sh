#!/usr/bin/env bash
# Configures and builds into build/ (programs, libraries and data in build/bin).
#   build.sh         everything, the tests included
#   build.sh --run   the programs, the libraries and tvdb alone; a fresh build folder is then
#                    configured without the tests, so GoogleTest need not be installed
set -euo pipefail
cd "$(dirname "$0")/.."
run_only=false
case "${1:-}" in
  "") ;;
  --run) run_only=true ;;
  *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
BUILD=${TV_BUILD_DIR:-build}
if $run_only; then tests=OFF; else tests=ON; fi
configured=$(sed -n 's/^TV_BUILD_TESTS:BOOL=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  # Optimised without debug information: the build is most of a test run's time. A developer
  # who wants to debug sets TV_BUILD_TYPE=Debug (or RelWithDebInfo) for a fresh build folder.
  cmake -S . -B "$BUILD" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE="${TV_BUILD_TYPE:-Release}" \
    -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DTV_BUILD_TESTS=$tests
elif ! $run_only && [ "$configured" = OFF ]; then
  # A folder first built by run.sh gets its tests now.
  cmake -S . -B "$BUILD" -DTV_BUILD_TESTS=ON
fi
# Several checkouts building side by side share the machine: TV_BUILD_JOBS caps the jobs.
jobs=(--parallel "${TV_BUILD_JOBS:-$(nproc)}")
if $run_only; then
  cmake --build "$BUILD" "${jobs[@]}" --target kalmor dunsel mirrel vuzevuz tvdb
else
  cmake --build "$BUILD" "${jobs[@]}"
fi
