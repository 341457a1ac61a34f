#!/usr/bin/env bash
# tools/payshots/compare.sh DIR1 DIR2
# Compares every PNG under DIR1 with the one of the same path under DIR2 (and names those only one
# side has) with `compare -metric AE`, printing a table: picture, differing pixels (or "size
# differs" / "missing in DIRn"). The boxes and stored rows (boxes.txt, rows.txt) are compared as
# text. Exits 1 when anything differs.
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 DIR1 DIR2" >&2; exit 2; }
A=$(cd "$1" && pwd); B=$(cd "$2" && pwd)
differ=0
printf '%-52s %s\n' "picture" "differing pixels"
printf '%-52s %s\n' "-------" "----------------"
names=$( (cd "$A" && find . -name '*.png' -not -path '*/data/*'; cd "$B" && find . -name '*.png' -not -path '*/data/*') |
         sed 's|^\./||' | sort -u)
for n in $names; do
  if [ ! -f "$A/$n" ]; then r="missing in DIR1"; differ=1
  elif [ ! -f "$B/$n" ]; then r="missing in DIR2"; differ=1
  else
    r=$(compare -metric AE "$A/$n" "$B/$n" null: 2>&1 >/dev/null)
    case "$r" in
      0) ;;
      *"differ"*|*"size"*) r="size differs ($(identify -format '%wx%h' "$A/$n") vs $(identify -format '%wx%h' "$B/$n"))"; differ=1 ;;
      *) differ=1 ;;
    esac
  fi
  printf '%-52s %s\n' "$n" "$r"
done
for n in $( (cd "$A" && find . -name boxes.txt -o -name rows.txt; cd "$B" && find . -name boxes.txt -o -name rows.txt) |
            sed 's|^\./||' | sort -u); do
  if cmp -s "$A/$n" "$B/$n"; then r="same"; else r="DIFFERS"; differ=1; fi
  printf '%-52s %s\n' "$n" "$r"
done
exit $differ
