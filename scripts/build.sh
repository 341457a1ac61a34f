#!/usr/bin/env bash
# Configures and builds everything into build/ (programs, libraries and data in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
BUILD=${TV_BUILD_DIR:-build}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  # Optimised without debug information: the build is most of a test run's time. A developer
  # who wants to debug sets TV_BUILD_TYPE=Debug (or RelWithDebInfo) for a fresh build folder.
  cmake -S . -B "$BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE="${TV_BUILD_TYPE:-Release}" -DCMAKE_CXX_FLAGS_RELEASE=-O2
fi
cmake --build "$BUILD" --parallel "$(nproc)"
