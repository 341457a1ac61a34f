#!/usr/bin/env bash
# Sets up, builds, creates the delivered local database in the program folder when it is missing
# (asking once for the administrator's first password) and starts kalmor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bin=${TV_BUILD_DIR:-build}/bin
if [ ! -f "$bin/Tv.mdb" ]; then
  "$bin/tvdb" create-local "$bin"
fi
exec "$bin/kalmor" "$@"
