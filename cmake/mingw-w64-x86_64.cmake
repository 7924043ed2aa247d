# Cross-builds for 64-bit Windows with Debian's mingw-w64 and runs the
# results through Wine:
#   cmake -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix thread model, because the win32 one has no std::thread and
# GoogleTest needs it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORVINT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVINT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVINT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVINT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZORVINT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static, so that an .exe needs none of the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(ZORVINT_WINE wine)
if(ZORVINT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVINT_WINE})
endif()
