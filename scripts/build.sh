#!/usr/bin/env bash
# Configures and builds everything into build/ (programs, libraries and data in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
BUILD=${TV_BUILD_DIR:-build}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  # Optimised without debug information: the build is most of a test run's time. A developer
  # who wants to debug sets TV_BUILD_TYPE=Debug (or RelWithDebInfo) for a fresh build folder.
  cmake -S . -B "$BUILD" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE="${TV_BUILD_TYPE:-Release}" -DCMAKE_CXX_FLAGS_RELEASE=-O2
fi
# Several checkouts building side by side share the machine: TV_BUILD_JOBS caps the jobs.
cmake --build "$BUILD" --parallel "${TV_BUILD_JOBS:-$(nproc)}"
