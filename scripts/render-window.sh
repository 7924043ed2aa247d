#!/usr/bin/env bash
# Renders the window to PNG files in a build folder (default: build), for
# anyone to look at: offscreen, as the tests see it, and, where xvfb-run and
# openbox are installed, in a real X server under a window manager, frame
# included (in the folder's xvfb/ subfolder). On a fresh clone it installs
# and configures what the picture program needs, as ./test does.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  ensure_packages "${PROGRAM_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target render_window >/dev/null
program=$build/tests/ui/render_window

QT_QPA_PLATFORM=offscreen "$program" "$build"

if command -v xvfb-run >/dev/null && command -v openbox >/dev/null; then
  mkdir -p "$build/xvfb"
  tests/ui/under_openbox.sh "$program" "$build/xvfb"
else
  echo "xvfb-run or openbox is missing: no framed picture" >&2
fi
