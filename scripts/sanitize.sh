#!/usr/bin/env bash
# Builds Quilvaren with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or
# $QUILVAREN_SANITIZE_DIR) and runs the whole test suite there. Every report goes to a log file;
# the script prints them and exits non-zero when there is one, or when a test fails.
# Not part of scripts/test.sh: the instrumented suite takes several times as long. The benchmarks
# are built too, since tests run some of their programs (tagread).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILVAREN_SANITIZE_DIR:-$root/build-sanitize}
jobs=${QUILVAREN_JOBS:-4}
bash "$root/scripts/install-deps.sh"

flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILVAREN_BUILD_BENCH=ON -DQUILVAREN_TEST_TIMEOUT=1800 \
  -DCMAKE_C_FLAGS="$flags -O1" -DCMAKE_CXX_FLAGS="$flags -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" --parallel "$jobs"

reports=$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# Reports of every process (tests, the program they start) land in $reports as <kind>.<pid>.
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:abort_on_error=0:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-lsan.supp:print_suppressions=0"
# With both runtimes in one process, UBSan prints its "runtime error" to stderr whatever log_path
# says (its start-up sets ASan's report file instead, so keep a log_path here or ASan's reports
# go to stderr too). So an error in undefined behaviour ends the process, which fails its test,
# and the tests' output is searched for them below.
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"

status=0
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 1800) || status=$?

testlog=$build/Testing/Temporary/LastTest.log
if [ -f "$testlog" ] && grep -q "runtime error:" "$testlog"; then
  grep -B3 -A20 "runtime error:" "$testlog" > "$reports/ubsan-in-test-output" || true
fi
mapfile -t found < <(find "$reports" -type f | sort)
echo "== sanitizer reports: ${#found[@]}"
for f in "${found[@]}"; do
  echo "---- $f"
  cat "$f"
done
if [ "${#found[@]}" -ne 0 ]; then
  exit 1
fi
exit "$status"
