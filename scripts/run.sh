#!/usr/bin/env bash
# Builds Quilvaren and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILVAREN_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
exec "$build/bin/quilvaren" "$@"
