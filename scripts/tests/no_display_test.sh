#!/usr/bin/env bash
# Started where no display can be reached, each program prints a Chinese and an English line and
# ends with status 1 (not Qt's abort). Arguments: the programs to try.
set -uo pipefail
fail=0
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for prog in "$@"; do
  for display in "" ":999"; do
    out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" HOME="$home" \
          XDG_CONFIG_HOME="$home" timeout 60 "$prog" 2>&1 </dev/null)
    rc=$?
    name="$(basename "$prog") DISPLAY='$display'"
    [ "$rc" -eq 1 ] || { echo "FAIL: $name ended with status $rc"; fail=1; }
    grep -q '无法连接到图形桌面' <<<"$out" || { echo "FAIL: $name printed no Chinese line: $out"; fail=1; }
    grep -q 'Cannot connect to a display' <<<"$out" || { echo "FAIL: $name printed no English line: $out"; fail=1; }
  done
done
[ "$fail" -eq 0 ] && echo "no_display_test: all passed"
exit "$fail"
