#!/usr/bin/env bash
# Sets up, builds and runs every test. A throwaway PostgreSQL cluster is started on loopback for
# the tests that use the server database and is stopped afterwards, whether the tests pass or not.
set -euo pipefail
cd "$(dirname "$0")/.."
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
ctest --test-dir "${TV_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" -LE benchmark "$@"
