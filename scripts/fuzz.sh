#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz and
# runs each on a copy of its seed corpus in fuzz/corpus/, all at once.
#   scripts/fuzz.sh            # 20 seconds per target, as ./test runs them
#   scripts/fuzz.sh 3600       # an hour per target
# Inputs that fail are kept in build-fuzz/crashes/; rerun one with
#   build-fuzz/fuzz/<target> build-fuzz/crashes/<target>-crash-...
# The copied corpus, with what the run added, is kept when ZORVINT_FUZZ_KEEP
# names a folder; the committed corpus is never changed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build=${ZORVINT_FUZZ_BUILD:-build-fuzz}
targets=(tag_block_fuzzer file_name_fuzzer id3v2_fuzzer)
declare -A max_len=([tag_block_fuzzer]=512 [file_name_fuzzer]=1024 [id3v2_fuzzer]=4096)

werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DZORVINT_WERROR=$werror -DZORVINT_BUILD_FUZZERS=ON -DZORVINT_BUILD_UI=OFF -DZORVINT_BUILD_TESTS=OFF \
  -DZORVINT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/crashes"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

declare -A pids
for target in "${targets[@]}"; do
  mkdir "$work/$target"
  cp fuzz/corpus/"$target"/* "$work/$target/"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 \
    -artifact_prefix="$build/crashes/$target-" -print_final_stats=1 "$work/$target" >"$work/$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || true)
    echo "$target: ${runs:-?} inputs in ${seconds}s, no failure"
  else
    status=1
    echo "$target FAILED; the end of its log:" >&2
    tail -n 40 "$work/$target.log" >&2
  fi
done

if [ -n "${ZORVINT_FUZZ_KEEP:-}" ]; then
  mkdir -p "$ZORVINT_FUZZ_KEEP"
  cp -r "$work"/*/ "$ZORVINT_FUZZ_KEEP"/
fi
exit $status
