#!/usr/bin/env bash
# tools/payshots/run.sh TREE OUTDIR
# Builds the two payment-window round tools (server_payshots, desk_payshots) in TREE/build and runs
# each at 800x600 and 1024x768 under xvfb-run, into OUTDIR/{server,desk}-WxH/: the window pictures
# (NN-step.png), the boxes (boxes.txt), the stored rows (rows.txt) and every receipt PDF rendered to
# PNG (receipt-N-P.png, 100 dpi).
# A tree that lacks the tools in git (an older commit) gets them copied in (again on every run) from
# PAYSHOTS_SRC (default: this script's folder), with an add_subdirectory line appended to its top
# CMakeLists.txt. Compare two such folders with compare.sh beside this script.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 TREE OUTDIR" >&2; exit 2; }
TREE=$(cd "$1" && pwd)
mkdir -p "$2"
OUT=$(cd "$2" && pwd)
JOBS=${TV_BUILD_JOBS:-3}

findtools() { find "$1" -path "$1/build" -prune -o -name ServerPayShots.cpp -print 2>/dev/null | head -1; }

have=$(findtools "$TREE")
# Copied-in (untracked) tools are refreshed from the source on every run.
if [ -n "$have" ] && ! git -C "$TREE" ls-files --error-unmatch "$have" >/dev/null 2>&1; then have=""; fi
if [ -z "$have" ]; then
  src=${PAYSHOTS_SRC:-$(cd "$(dirname "$0")" && pwd)}
  [ -f "$src/ServerPayShots.cpp" ] || { echo "no payshots sources in $src (set PAYSHOTS_SRC)" >&2; exit 1; }
  mkdir -p "$TREE/tools/payshots"
  cp "$src"/CMakeLists.txt "$src"/*.cpp "$src"/*.h "$TREE/tools/payshots/"
  grep -q 'add_subdirectory(tools/payshots)' "$TREE/CMakeLists.txt" ||
    printf '\n# Payment-window round tools copied in for comparing builds.\nadd_subdirectory(tools/payshots)\n' >>"$TREE/CMakeLists.txt"
  echo "copied tools from $src into $TREE/tools/payshots"
fi

BUILD="$TREE/build"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
  launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$TREE" -B "$BUILD" "${gen[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 \
    -DTV_BUILD_TESTS=ON >"$OUT/configure.log" 2>&1
else
  cmake -S "$TREE" -B "$BUILD" >"$OUT/configure.log" 2>&1
fi
cmake --build "$BUILD" --parallel "$JOBS" --target server_payshots desk_payshots >"$OUT/build.log" 2>&1 ||
  { tail -30 "$OUT/build.log" >&2; exit 1; }

bin() { find "$BUILD" -type f -name "$1" -perm -u+x | head -1; }
SERVER=$(bin server_payshots)
DESK=$(bin desk_payshots)

status=0
for size in 800x600 1024x768; do
  for tool in server desk; do
    exe=$SERVER; [ $tool = desk ] && exe=$DESK
    dir="$OUT/$tool-$size"
    rm -rf "$dir"; mkdir -p "$dir"
    # The same fonts, locale and time zone for every run; the tools fix the clock themselves.
    if ! (cd "$dir" && TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb timeout 300 \
          xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" "$dir" "$size" >"$dir/run.log" 2>&1); then
      echo "$tool $size: run failed, see $dir/run.log" >&2
      status=1
    fi
    for pdf in "$dir"/*.pdf; do
      [ -f "$pdf" ] || continue
      pdftoppm -r 100 -png "$pdf" "${pdf%.pdf}"
    done
    echo "$tool $size: $(tail -1 "$dir/run.log")"
  done
done
exit $status
