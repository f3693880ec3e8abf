#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/ and fuzzes each
# for $FUZZ_SECONDS seconds (default 60), starting from its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILVAREN_FUZZ=ON -DQUILVAREN_BUILD_BENCH=OFF
targets=$(cd "$root/tests/fuzz" && find . -name CMakeLists.txt -path './*/*' -exec grep -ho 'NAME [A-Za-z0-9_]*' {} + | awk '{print $2}')
cmake --build "$build" --parallel "$(nproc)" --target $targets
for t in $targets; do
  corpus=$(mktemp -d)
  dir=$(grep -rl "NAME $t" "$root/tests/fuzz" --include=CMakeLists.txt | head -1 | xargs dirname)
  cp -r "$dir"/corpus/. "$corpus"/ 2>/dev/null || true
  echo "== fuzzing $t"
  "$build/bin/$t" -max_total_time="${FUZZ_SECONDS:-60}" -rss_limit_mb=2048 "$corpus"
  rm -rf "$corpus"
done
