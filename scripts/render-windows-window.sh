#!/usr/bin/env bash
# Renders the Win32 window, cross-built, under Wine in Xvfb with openbox, to
# PNG files in BUILD/wine-pictures (default build-mingw): form1.png as it
# opens, form1-rows.png with rows, one failed, form1-long-run.png,
# form1-end-pressed.png, form1-resized.png and form1-maximised.png after a
# run longer than the list, form1-tooltip.png with a failed row's tooltip,
# and progress.png, the window a long run shows. Builds what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/wine.sh
ensure_packages "${WINDOWS_PACKAGES[@]}" xvfb xauth openbox imagemagick
build=${1:-build-mingw}
configure_windows_build "$build" OFF
cmake --build "$build" -j "$(nproc)" --target render_window >/dev/null
pictures=$(realpath "$build")/wine-pictures
mkdir -p "$pictures"
use_wine "$build" "$(realpath "$build")/wine-prefix-display"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
tests/ui/under_openbox.sh "${russian[@]}" wine "$build/tests/win32/render_window.exe" "Z:${pictures//\//\\}"
for bitmap in "$pictures"/*.bmp; do
  convert "$bitmap" "${bitmap%.bmp}.png"
  rm "$bitmap"
  echo "${bitmap%.bmp}.png"
done
