#!/usr/bin/env bash
# Cross-builds the core, the Win32 window, zorvint.exe, its installer and
# the tests for 64-bit Windows with mingw-w64 and runs the tests under Wine,
# headless, with Windows-1251 as the 8-bit code page. Called by ./test; works
# on its own too, and hands its arguments to ctest (scripts/test-windows.sh
# -L win32 runs only the window's tests). The build folder holds the Wine
# prefix and the locale, so removing it removes every trace.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/wine.sh

build=${ZORVINT_WINDOWS_BUILD:-build-mingw}
jobs=${ZORVINT_JOBS:-$(nproc)}
werror=OFF
[ "${CI:-}" = true ] && werror=ON

# Free MiB on the file system that holds the path (or its nearest parent).
free_mib() {
  local path=$1
  while [ ! -e "$path" ]; do path=$(dirname "$path"); done
  df -Pm "$path" | awk 'NR == 2 { print $4 }'
}

# The packages take about 1.7 GB with their downloads and the Wine prefix
# about 0.7 GB. Better to stop before installing than to half-install.
check_disk() {
  local missing=() package
  for package in "${WINDOWS_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  local system_need=0 build_need=300
  [ ${#missing[@]} -gt 0 ] && system_need=2500
  [ -d "$build/wine-prefix" ] || build_need=$((build_need + 1000))
  local system_free build_free
  system_free=$(free_mib /var/cache/apt/archives)
  build_free=$(free_mib "$build")
  if [ "$(stat -c %d /var/cache/apt/archives)" = "$(stat -c %d "$(dirname "$(realpath -m "$build")")")" ]; then
    system_need=$((system_need + build_need))
    build_need=0
  fi
  if [ "$system_free" -lt "$system_need" ] || [ "$build_free" -lt "$build_need" ]; then
    echo "Not enough free disk for the Windows build: it needs ${system_need} MiB for the system" \
         "(${system_free} MiB free) and ${build_need} MiB for $build (${build_free} MiB free)." >&2
    [ ${#missing[@]} -gt 0 ] && echo "Packages still to install: ${missing[*]}" >&2
    return 1
  fi
}

check_disk
ensure_packages "${WINDOWS_PACKAGES[@]}"

configure_windows_build "$build" "$werror"
cmake --build "$build" -j "$jobs"
# The installer and the zip, which the installer's test takes.
(cd "$build" && cpack >/dev/null)

trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
use_wine "$build" "$(realpath "$build")/wine-prefix"
# Windows without a display: Wine's null graphics driver creates and drives
# them in-process. It takes effect once the server has ended.
if ! grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg"; then
  wine_setting 'HKCU\Software\Wine\Drivers' Graphics /d null
  wineserver -w
fi
# A server that stays up between the test programs; without it and a first
# run to load everything, the first tests can stall. One that is still up
# for this prefix serves as well.
wineserver -p 2>/dev/null || true
# The server stays up from here on, so a second try waits a moment instead.
if ! "${russian[@]}" wine "$build/tests/translit_test.exe" --gtest_list_tests >/dev/null; then
  sleep 2
  "${russian[@]}" wine "$build/tests/translit_test.exe" --gtest_list_tests >/dev/null ||
    { echo "Wine could not start a test program in $WINEPREFIX." >&2; exit 1; }
fi

# Wine on a busy machine now and then fails a call of its own that Windows
# does not fail (CreateProcessW with ERROR_INTERNAL_ERROR, CreateWindowExW
# with no window), so a test that fails gets one more try; its first
# failure stays in the log, and a test that fails twice fails the suite.
# A --repeat among the arguments takes the place of this one.
repeat=(--repeat until-pass:2)
for argument in "$@"; do
  case $argument in --repeat | --repeat=*) repeat=() ;; esac
done
"${russian[@]}" ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 300 \
  "${repeat[@]}" "$@"
