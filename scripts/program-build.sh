# The build that ./run makes: the program alone, in a folder of its own and
# with every option given, so that neither the tests' packages nor an option
# cached by another command can change what it builds. Sourced by ./run and
# scripts/check-program-build.sh.

PROGRAM_BUILD=build-run

# configure_program_build DIR [CMAKE-ARGS...]
configure_program_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORVINT_BUILD_UI=ON -DZORVINT_BUILD_CLI=ON -DZORVINT_BUILD_TESTS=OFF -DZORVINT_BUILD_BENCH=OFF -DZORVINT_BUILD_FUZZERS=OFF \
    "$@" >/dev/null
}
