#!/usr/bin/env bash
# Renders the window to PNG files in a build folder (default: build), for
# anyone to look at: offscreen, as the tests see it, and, where xvfb-run and
# openbox are installed, in a real X server under a window manager, frame
# included (in the folder's xvfb/ subfolder).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target render_window >/dev/null
program=$build/tests/ui/render_window

QT_QPA_PLATFORM=offscreen "$program" "$build"

if command -v xvfb-run >/dev/null && command -v openbox >/dev/null; then
  mkdir -p "$build/xvfb"
  # The program waits for the window manager to frame its window.
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
    bash -c 'openbox & manager=$!; QT_QPA_PLATFORM=xcb "$0" "$1"; status=$?; kill $manager; exit $status' \
    "$program" "$build/xvfb"
else
  echo "xvfb-run or openbox is missing: no framed picture" >&2
fi
