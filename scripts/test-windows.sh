#!/usr/bin/env bash
# Cross-builds the core and its tests for 64-bit Windows with mingw-w64 and
# runs the tests under Wine, headless, with Windows-1251 as the 8-bit code
# page. Called by ./test; works on its own too. The build folder holds the
# Wine prefix and the locale, so removing it removes every trace.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

build=${ZORVINT_WINDOWS_BUILD:-build-mingw}
jobs=$(nproc)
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

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVINT_WERROR=$werror \
  -DZORVINT_BUILD_UI=OFF -DZORVINT_BUILD_CLI=ON -DZORVINT_BUILD_BENCH=OFF --no-warn-unused-cli >/dev/null
cmake --build "$build" -j "$jobs"

build_path=$(realpath "$build")
export WINEPREFIX=$build_path/wine-prefix
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono and no Gecko: nothing here needs them, and asking for them would
# want a display.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes its 8-bit code page from the locale: Russian gives 1251.
export LOCPATH=$build_path/locale
if [ ! -d "$LOCPATH/ru_RU.UTF-8" ]; then
  mkdir -p "$LOCPATH"
  # localedef fails on mere warnings; the locale it wrote is what counts.
  localedef -i ru_RU -f UTF-8 "$LOCPATH/ru_RU.UTF-8" || [ -d "$LOCPATH/ru_RU.UTF-8" ]
fi
# Through env, so that this shell does not try the locale for itself.
russian=(env LC_ALL=ru_RU.UTF-8)

trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix in $WINEPREFIX"
  # Without 32-bit Wine a part of the set-up fails; the 64-bit prefix works.
  "${russian[@]}" wineboot --init >/dev/null 2>&1 || true
  # The server writes the registry out when it ends.
  wineserver -w
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Could not create the Wine prefix in $WINEPREFIX." >&2
    exit 1
  fi
fi
# A server that stays up between the test programs; without it and a first
# run to load everything, the first tests can stall. One that is still up
# for this prefix serves as well.
wineserver -p 2>/dev/null || true
# Wine marks names that start with a dot hidden; Windows does not.
"${russian[@]}" wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
"${russian[@]}" wine "$build/tests/translit_test.exe" --gtest_list_tests >/dev/null

"${russian[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
