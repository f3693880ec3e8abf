#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/ and fuzzes each
# for $FUZZ_SECONDS seconds (default 60), starting from a copy of its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILVAREN_FUZZ=ON -DQUILVAREN_BUILD_BENCH=OFF
mapfile -t entries < <(grep -v '^$' "$build/fuzz-targets.txt")
targets=()
for e in "${entries[@]}"; do targets+=("${e%%|*}"); done
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
for e in "${entries[@]}"; do
  name=${e%%|*}
  seeds=${e#*|}
  corpus=$(mktemp -d)
  cp -r "$seeds"/. "$corpus"/ 2>/dev/null || true
  echo "== fuzzing $name"
  "$build/bin/$name" -max_total_time="${FUZZ_SECONDS:-60}" -rss_limit_mb=2048 "$corpus"
  rm -rf "$corpus"
done
