#!/usr/bin/env bash
# Builds the program as ./run does, in a fresh folder, with pkg-config's
# packages and GoogleTest out of sight: ./run must work on a machine that has
# only what it installs itself.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/program-build.sh

dir=build-program-check
rm -rf "$dir"
no_packages=$(mktemp -d)
trap 'rm -rf "$no_packages"' EXIT
PKG_CONFIG_LIBDIR=$no_packages configure_program_build "$dir" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
cmake --build "$dir" -j "$(nproc)" --target zorvint >/dev/null
echo "The program builds without the tests' packages."
