#!/usr/bin/env bash
# Renders the program's icon, drawn in src/ui/icons/hicolor/scalable, into
# the PNG sizes of the freedesktop icon theme beside it. Run it after changing
# the drawing and commit the PNG files with it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages librsvg2-bin

icons=src/ui/icons/hicolor
# The sizes every window and installer takes, one a line.
for size in $(cat src/ui/icons/sizes); do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/zorvint.svg" -o "$icons/${size}x${size}/apps/zorvint.png"
done
