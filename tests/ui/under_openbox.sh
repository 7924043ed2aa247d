#!/usr/bin/env bash
# Runs a command in a fresh X server under the openbox window manager, which
# frames windows as a desktop does. The command starts once openbox has
# taken over the screen.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
  ready=$(mktemp -u)
  openbox --startup "touch $ready" >/dev/null 2>&1 &
  manager=$!
  for _ in $(seq 200); do [ -e "$ready" ] && break; sleep 0.05; done
  rm -f "$ready"
  status=0
  QT_QPA_PLATFORM=xcb "$@" || status=$?
  kill $manager
  exit $status' bash "$@"
