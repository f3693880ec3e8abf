#!/usr/bin/env bash
# Every program and library of the build finds our libraries through $ORIGIN alone: an empty entry
# in its run path would make the loader look in whatever folder it is started from, and an
# absolute one ties it to this build folder.
set -euo pipefail
build=${1:?build folder}
fehler=0
for f in "$build"/bin/* "$build"/lib/*.so*; do
  [ -f "$f" ] && [ ! -L "$f" ] || continue
  head -c 4 "$f" | grep -q $'\x7fELF' || continue
  pfad=$(readelf -d "$f" 2>/dev/null | sed -n 's/.*R\(UN\)\?PATH).*\[\(.*\)\]/\2/p')
  [ -n "$pfad" ] || continue
  IFS=: read -r -a teile <<<"$pfad:"
  for t in "${teile[@]}"; do
    case "$t" in
      '\$ORIGIN'* | '$ORIGIN'*) ;;
      *) echo "$f: run path \"$pfad\" has the entry \"$t\""; fehler=1; break ;;
    esac
  done
done
exit $fehler
