#!/usr/bin/env bash
# Sets up, builds and runs every test. A throwaway PostgreSQL cluster is started on loopback for
# the tests that use the server database and is stopped afterwards, whether the tests pass or not.
#   test.sh [CTEST ARGS]               every test; the benchmarks run once at their small sizes,
#                                      each checking that its two sides give the same answer
#   test.sh --benchmarks [CTEST ARGS]  the benchmarks alone at their full sizes, one at a time,
#                                      with their figures (an hour or more)
set -euo pipefail
cd "$(dirname "$0")/.."
benchmarks=false
if [ "${1:-}" = --benchmarks ]; then
  benchmarks=true
  shift
fi
bash scripts/setup.sh --test
bash scripts/build.sh

pgdir=$(mktemp -d /tmp/tvpg.XXXXXX)
port=${TV_TEST_PG_PORT:-55432}
while (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
trap 'bash scripts/pgcluster.sh stop "$pgdir"' EXIT
bash scripts/pgcluster.sh start "$pgdir" "$port"

export TV_TEST_PG="127.0.0.1:$port"
export PGUSER=postgres
export QT_QPA_PLATFORM=offscreen
if $benchmarks; then
  TV_BENCH_FULL=1 ctest --test-dir "${TV_BUILD_DIR:-build}" --output-on-failure --verbose -L benchmark "$@"
else
  ctest --test-dir "${TV_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" "$@"
fi
