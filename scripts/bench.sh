#!/usr/bin/env bash
# Builds Quilvaren as a Release build into a folder of its own, build-bench/ (or
# $QUILVAREN_BENCH_DIR), and runs every benchmark under bench/ from there; the build folder of
# day-to-day work (build/ or $QUILVAREN_BUILD_DIR) and its build type are left alone. Each
# benchmark prints its figures and one line per goal ("goal | measure | goal | measured | peer |
# ratio | met or not"). At the end the goal lines become one table (scripts/bench-table.sh),
# printed and written to <bench folder>/bench-table.md; the whole output goes to
# <bench folder>/bench-output.txt.
# The shared data (encrypted library, sound files) is made once under <bench folder>/bench-data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILVAREN_BENCH_DIR:-$root/build-bench}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"
# Window benchmarks measure offscreen where no display is given (the start benchmark brings its
# own Xvfb for the real program).
[ -n "${DISPLAY:-}${QT_QPA_PLATFORM:-}" ] || export QT_QPA_PLATFORM=offscreen
status=0
ausgabe="$build/bench-output.txt"
: >"$ausgabe"
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")" | tee -a "$ausgabe"
  "$b" 2>&1 | tee -a "$ausgabe" || status=1
done
tabelle="$build/bench-table.md"
{
  echo "# Quilvaren performance goals"
  echo
  echo "Measured by scripts/bench.sh on $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores; peers ran in the same run."
  echo
  bash "$root/scripts/bench-table.sh" "$ausgabe"
} >"$tabelle"
echo
cat "$tabelle"
echo
echo "The table is in $tabelle."
exit $status
