#!/usr/bin/env bash
# The Win32 window against zorvint-cli.exe on the same copy-mode run, both
# cross-built, under Wine on a real X display (Xvfb with openbox), where
# showing the list's rows costs what it costs a user: prints the seconds of
# each round and window/cli of the best ones. Arguments: [files] [rounds]
# (default 5000 and 3); the build folder is ZORVINT_WINDOWS_BUILD (default
# build-mingw).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/wine.sh
ensure_packages "${WINDOWS_PACKAGES[@]}" xvfb xauth openbox
build=${ZORVINT_WINDOWS_BUILD:-build-mingw}
configure_windows_build "$build" OFF
cmake --build "$build" -j "$(nproc)" --target window_cli_bench zorvint-cli >/dev/null
use_wine "$build" "$(realpath "$build")/wine-prefix-display"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
cli=$(realpath "$build/src/app/zorvint-cli.exe")
tests/ui/under_openbox.sh "${russian[@]}" wine "$build/tests/win32/window_cli_bench.exe" "Z:${cli//\//\\}" "$@"
