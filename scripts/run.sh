#!/usr/bin/env bash
# Installs what the programs need, builds the programs and libraries (not the tests), creates the
# delivered local database in the program folder when it is missing (asking once for the
# administrator's first password) and starts kalmor. kalmor is a desktop program: run this in a
# desktop session (DISPLAY or WAYLAND_DISPLAY set).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "kalmor needs a desktop session: no display (DISPLAY or WAYLAND_DISPLAY) is set." >&2
  exit 1
fi
bash scripts/setup.sh
bash scripts/build.sh --run
bin=${TV_BUILD_DIR:-build}/bin
if [ ! -f "$bin/Tv.mdb" ]; then
  "$bin/tvdb" create-local "$bin"
fi
exec "$bin/kalmor" "$@"
