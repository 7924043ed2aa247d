#!/usr/bin/env bash
# install_test.sh SETUP AWAIT_WINDOW: installs the program silently into the
# Wine prefix, finds it, its Start-menu entry and its uninstall entry, starts
# it and sees its window, then uninstalls silently and finds nothing left.
# Runs in the environment scripts/test-windows.sh sets (WINEPREFIX and the
# null graphics driver).
set -euo pipefail
setup=$1
await_window=$2
: "${WINEPREFIX:?set by scripts/test-windows.sh}"

folder="$WINEPREFIX/drive_c/Program Files/Zorvint"
program="$folder/bin/zorvint.exe"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zorvint"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvint'

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
registered() { wine reg query "$key" >/dev/null 2>&1; }

# What an earlier, failed run left behind.
[ -d "$folder" ] && rm -rf "$folder"

wine "$setup" /S
[ -f "$program" ] || fail "no $program after installing"
for text in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [ -f "$folder/$text" ] || fail "no $text in $folder after installing"
done
[ -f "$menu/Zorvint.lnk" ] || fail "no Start-menu entry in $menu"
registered || fail "no uninstall entry $key"
wine reg query "$key" /v UninstallString | grep -q 'Uninstall.exe' || fail "the uninstall entry names no uninstaller"

wine "$program" &
started=$!
wine "$await_window" || fail "the installed program showed no window"
wait $started || fail "the installed program ended with status $?"

wine "$folder/Uninstall.exe" /S
# The uninstaller copies itself away and returns before it has finished.
for _ in $(seq 300); do
  [ ! -e "$folder" ] && [ ! -e "$menu" ] && ! registered && break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "$folder is left after uninstalling: $(find "$folder" | head -5)"
[ ! -e "$menu" ] || fail "the Start-menu entry is left after uninstalling"
registered && fail "the uninstall entry is left after uninstalling"
echo "installed, started, closed and uninstalled"
