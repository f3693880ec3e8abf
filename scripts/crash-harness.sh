#!/usr/bin/env bash
# The crash harness at the size of a large library, outside the test command: 50,000 titles and
# 1,000,000 play-log rows, a kill (SIGKILL of a child process) at every fault point of compaction,
# backup, restore, migration and the first start's keying, and 20 kills at random moments per
# operation from a printed seed; then tag writing over 200 full-size MP3 files (4 minutes of audio
# each, encoded by lame) and copying them into a copy folder with files of the user's own, each
# killed 20 times at random moments. After each kill the program's own start runs and the
# database, the music files, the user's files, the leftovers and the file modes are checked.
#   scripts/crash-harness.sh [gtest filter, e.g. '*Compaction']
# QUILVAREN_ABSTURZ_SEED repeats a run; QUILVAREN_ABSTURZ_ORDNER keeps the files (default: /tmp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILVAREN_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
export QUILVAREN_SHARE_DIR=${QUILVAREN_SHARE_DIR:-$build/share/quilvaren}
export QUILVAREN_ABSTURZ_TITEL=${QUILVAREN_ABSTURZ_TITEL:-50000}
export QUILVAREN_ABSTURZ_LOGS=${QUILVAREN_ABSTURZ_LOGS:-1000000}
export QUILVAREN_ABSTURZ_ZUFALL=${QUILVAREN_ABSTURZ_ZUFALL:-20}
export QUILVAREN_KIND_FRIST=${QUILVAREN_KIND_FRIST:-900}
export QUILVAREN_ABSTURZ_DATEIEN=${QUILVAREN_ABSTURZ_DATEIEN:-200}
export QUILVAREN_ABSTURZ_SEKUNDEN=${QUILVAREN_ABSTURZ_SEKUNDEN:-240}
export QUILVAREN_ABSTURZ_KILLS=${QUILVAREN_ABSTURZ_KILLS:-20}
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
trap 'rm -rf "$runtime"' EXIT
filter=${1:-'Absturz*.*'}
start=$(date +%s)
"$build/bin/test_app_core_absturz" --gtest_filter="$filter"
echo "crash harness: $(( $(date +%s) - start )) s"
