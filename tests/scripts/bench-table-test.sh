#!/usr/bin/env bash
# The performance table made from captured benchmark output: every goal line becomes a row under
# its benchmark, the short "no space" form included, other lines are left out, goals without a
# figure go below, and the count of met and not met goals is right. Also: no goal lines at all
# still give the table's head and "0 goals".
set -euo pipefail
hier=$(cd "$(dirname "$0")" && pwd)
tabelle="$hier/../../scripts/bench-table.sh"
diff -u "$hier/bench-table.erwartet.md" <(bash "$tabelle" "$hier/bench-ausgabe.txt")
leer=$(printf 'Running ./bench_x\nBM_Y 3 ms\n' | bash "$tabelle")
grep -q '^| benchmark | measure | goal |' <<<"$leer"
grep -qx '0 goals: 0 met, 0 not met.' <<<"$leer"
echo "bench table ok"
