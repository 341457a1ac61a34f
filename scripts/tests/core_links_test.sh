#!/usr/bin/env bash
# What the core needs to run: each file given (a program linked from every core library, the
# shared core libraries) must need no Qt widget, GUI or print library. The first argument is a
# widget library, read first to show that the reading finds such a need where there is one.
# Usage: core_links_test.sh WIDGET_LIBRARY CORE_FILE...
set -uo pipefail
forbidden='libQt6(Widgets|Gui|PrintSupport)\.so'
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
control=$1
shift
if ! needed "$control" | grep -Eq "$forbidden"; then
  echo "FAIL: $(basename "$control") should need Qt's widget library, but readelf shows none:"
  needed "$control"
  exit 1
fi
fail=0
for f in "$@"; do
  list=$(needed "$f")
  if [ -z "$list" ]; then
    echo "FAIL: readelf shows nothing $(basename "$f") needs"
    fail=1
  elif grep -Eq "$forbidden" <<<"$list"; then
    echo "FAIL: $(basename "$f") needs $(grep -E "$forbidden" <<<"$list" | tr '\n' ' ')"
    fail=1
  else
    echo "ok: $(basename "$f") needs $(tr '\n' ' ' <<<"$list")"
  fi
done
[ "$fail" -eq 0 ] && echo "core_links_test: all passed"
exit "$fail"
