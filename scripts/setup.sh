#!/usr/bin/env bash
# Installs the Debian packages the programs need to build and run:
#   setup.sh          what scripts/run.sh needs: compilers, Qt, the libraries, fonts, translations
#   setup.sh --test   that and what the tests need besides (scripts/test.sh)
#   add --list to print the package names instead of installing them.
# Does nothing when all of them are already present. One package a line: adding one is one line.
set -euo pipefail

RUN_PACKAGES=(
  build-essential
  cmake
  ninja-build
  pkg-config
  ccache
  qt6-base-dev
  qt6-base-dev-tools
  qt6-translations-l10n
  libqt6sql6-sqlite
  libsqlite3-dev
  libqt6sql6-psql
  libgl-dev
  libsodium-dev
  libmuparser-dev
  libxlsxwriter-dev
  libshp-dev
  pxlib-dev
  mdbtools-dev
  fonts-noto-cjk
)

TEST_PACKAGES=(
  git
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  xvfb
  xauth
  x11-apps
  xdotool
  postgresql
  postgresql-client
  sqlite3
  poppler-utils
  imagemagick
  python3
  python3-dbfread
  libreoffice-calc-nogui
)

with_tests=false
list=false
for arg in "$@"; do
  case "$arg" in
    --test) with_tests=true ;;
    --list) list=true ;;
    *) echo "usage: $0 [--test] [--list]" >&2; exit 2 ;;
  esac
done

packages=("${RUN_PACKAGES[@]}")
if $with_tests; then packages+=("${TEST_PACKAGES[@]}"); fi

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
