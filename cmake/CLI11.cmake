# CLI11 is header-only, and Debian installs it for the build machine only.
# A cross build takes its headers too, through a folder that holds nothing
# else, so that no other header of the build machine gets in.
set(ZORVINT_CLI11_HEADERS /usr/include/CLI CACHE PATH "The CLI11 headers (libcli11-dev)")
if(NOT EXISTS ${ZORVINT_CLI11_HEADERS}/CLI.hpp)
  message(FATAL_ERROR "CLI11 not found in ${ZORVINT_CLI11_HEADERS}: install libcli11-dev, "
                      "or configure with -DZORVINT_BUILD_CLI=OFF")
endif()
set(ZORVINT_CLI11_ROOT ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${ZORVINT_CLI11_ROOT})
file(CREATE_LINK ${ZORVINT_CLI11_HEADERS} ${ZORVINT_CLI11_ROOT}/CLI SYMBOLIC)
add_library(cli11 INTERFACE)
target_include_directories(cli11 SYSTEM INTERFACE ${ZORVINT_CLI11_ROOT})
