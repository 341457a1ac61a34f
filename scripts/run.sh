#!/usr/bin/env bash
# Installs what the programs need, builds the programs and libraries (not the tests), creates the
# delivered local database in the program folder when it is missing (asking once for the
# administrator's first password) and starts kalmor; with --desktop it creates the desktop data
# file TV.Dat instead (asking for the data-file password too) and starts dunsel. Both are desktop
# programs: run this in a desktop session (DISPLAY or WAYLAND_DISPLAY set).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "kalmor and dunsel need a desktop session: no display (DISPLAY or WAYLAND_DISPLAY) is set." >&2
  exit 1
fi
bash scripts/setup.sh
bash scripts/build.sh --run
bin=${TV_BUILD_DIR:-build}/bin
if [ "${1:-}" = --desktop ]; then
  shift
  if [ ! -f "$bin/TV.Dat" ]; then
    "$bin/tvdb" create-desktop "$bin/TV.Dat"
  fi
  exec "$bin/dunsel" "$@"
fi
if [ ! -f "$bin/Tv.mdb" ]; then
  "$bin/tvdb" create-local "$bin"
fi
exec "$bin/kalmor" "$@"
