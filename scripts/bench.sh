#!/usr/bin/env bash
# Builds Quilvaren and runs every benchmark under bench/; each prints its figures and ratios.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILVAREN_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
status=0
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
