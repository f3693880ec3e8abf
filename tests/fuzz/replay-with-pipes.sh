#!/usr/bin/env bash
# Replays a fuzz corpus together with named pipes named like sound files, which git cannot hold:
#   replay-with-pipes.sh TARGET CORPUS NAME...
# A reader that blocks on a pipe hangs here, and the test's timeout reports it.
set -euo pipefail
target=$1 corpus=$2
shift 2
pipes=$(mktemp -d)
trap 'rm -rf "$pipes"' EXIT
for name in "$@"; do
  mkfifo "$pipes/$name"
done
"$target" "$corpus" "$pipes"
