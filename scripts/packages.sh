# Installs the Debian packages that the project needs and the machine lacks.
# Sourced by ./run, ./test and ./bench.

# ensure_packages PACKAGE...
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      as_root=(sudo)
    else
      echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2
      return 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program and opening its window needs (./run).
PROGRAM_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev fonts-liberation2 qt6-translations-l10n
  libcli11-dev
)
# What ./test needs besides: GoogleTest, TagLib and lame for the real-MP3
# test and the benchmark's peer, clang for the fuzzers, an X server and a
# window manager for the window's framed tests, tools the root tests use,
# jq to read zorvint-cli's JSON back, help2man for its manual page and what
# builds and checks the Debian package; mutagen, eyeD3 and id3v2 write and
# read back the ID3v2 fixtures of the differential test.
TEST_PACKAGES=(
  googletest libgtest-dev
  libtag1-dev lame
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  xvfb xauth openbox desktop-file-utils e2fsprogs util-linux
  jq help2man dpkg-dev lintian
  python3-mutagen eyed3 id3v2
)
# What ./bench needs besides PROGRAM_PACKAGES: TagLib for its peer.
BENCH_PACKAGES=(libtag1-dev)
# Cross-building the core, the programs, the icon and the installer for
# Windows and running the tests under Wine (scripts/test-windows.sh; about
# 1.7 GB with the downloads); the ID3v2 differential test's taggers and
# readers run on this side of Wine.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 locales libcli11-dev jq icoutils nsis googletest
  python3-mutagen eyed3 id3v2 lame)
