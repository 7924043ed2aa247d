# The Windows build and the Wine it runs in, shared by scripts/test-windows.sh,
# `./run --windows` and scripts/render-windows-window.sh. Sourced.

# configure_windows_build BUILD WERROR [CMAKE-ARGS...]: the cross build, with
# every option given, so that no command inherits another's from the cache.
configure_windows_build() {
  local dir=$1 werror=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVINT_WERROR="$werror" -DZORVINT_BUILD_UI=ON -DZORVINT_BUILD_TESTS=ON \
    -DZORVINT_BUILD_CLI=ON -DZORVINT_BUILD_BENCH=OFF -DZORVINT_BUILD_FUZZERS=OFF "$@" --no-warn-unused-cli >/dev/null
}

# wine_setting KEY NAME [REG-ADD-ARGS...]: sets a value in the prefix's
# registry. Right after a new prefix is made, Wine on a busy machine can
# fail such a call once (a whole ./test on two processors stopped there
# without a word), so it is tried again after the server has ended, and a
# failure that stays is told.
wine_setting() {
  local key=$1 name=$2 try
  shift 2
  for try in 1 2 3; do
    "${russian[@]}" wine reg add "$key" /v "$name" "$@" /f >/dev/null 2>&1 && return 0
    wineserver -w || true
  done
  echo "Wine could not set $key\\$name in $WINEPREFIX." >&2
  return 1
}

# use_wine BUILD PREFIX: exports what Wine needs to run the build's programs
# in the prefix PREFIX (made if missing) with Windows-1251 as the 8-bit code
# page, and sets `russian`, the command prefix that gives them the Russian
# locale. The prefix and the locale live in the build folder, so removing it
# removes every trace.
use_wine() {
  local build_path
  build_path=$(realpath "$1")
  export WINEPREFIX=$2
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

  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    # Without 32-bit Wine a part of the set-up fails; the 64-bit prefix works.
    "${russian[@]}" wineboot --init >/dev/null 2>&1 || true
    # The server writes the registry out when it ends.
    wineserver -w
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "Could not create the Wine prefix in $WINEPREFIX." >&2
      return 1
    fi
  fi
  # Wine marks names that start with a dot hidden; Windows does not. A crash
  # ends the program instead of waiting for a click in a dialog.
  wine_setting 'HKCU\Software\Wine' ShowDotFiles /d Y
  wine_setting 'HKCU\Software\Wine\WineDbg' ShowCrashDialog /t REG_DWORD /d 0
  # A server started here has no display; the programs get one of their own.
  wineserver -w
}
