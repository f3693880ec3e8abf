#!/usr/bin/env bash
# Builds Quilvaren and runs every benchmark under bench/; each prints its figures and one line per
# goal ("goal | measure | goal | measured | peer | ratio | met or not"), which are repeated at the end.
# The shared data (encrypted library, sound files) is made once under <build>/bench-data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILVAREN_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
status=0
ziele=$(mktemp)
trap 'rm -f "$ziele"' EXIT
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" 2>&1 | tee -a "$ziele" || status=1
done
echo
echo "== goals"
grep '^goal |' "$ziele" || true
exit $status
