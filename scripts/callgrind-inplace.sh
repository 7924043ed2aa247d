#!/usr/bin/env bash
# Counts the user-space instructions per file of an in-place run and of the
# bench's floor loop under callgrind, on a folder of FILES files (2000).
# Usage: scripts/callgrind-inplace.sh [BUILD] [FILES]; BUILD is a Release
# build of zorvint_bench (build-bench, as ./bench makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
files=${2:-2000}
program="$build/src/bench/zorvint_bench"
[ -x "$program" ] || { echo "no $program: run ./bench --tiny or build the target zorvint_bench first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One timed round after one untimed one, on the disk only: the floor works
# through the folder twice; RecodeRun four times, since the run without
# read-ahead is a RecodeRun too.
measure() {
  local name=$1 function=$2 passes=$3
  valgrind --tool=callgrind --callgrind-out-file="$out/$name.out" --toggle-collect="$function" \
    "$program" --only inplace --files "$files" --large-files 1 --rounds 1 --no-cold --no-tmpfs >/dev/null 2>"$out/$name.log"
  local total
  total=$(sed -n 's/^summary: //p; s/^totals: //p' "$out/$name.out" | head -1)
  echo "$name: $((total / (files * passes))) instructions per file"
}
measure run 'zorvint::RecodeRun(zorvint::RecodeOptions const&, zorvint::RunSink&)' 4
measure floor 'zorvint::bench::InPlaceFloor*' 2
