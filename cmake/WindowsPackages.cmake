# The Windows installer and the portable zip, both made by CPack from what
# `cmake --install` installs, so every program installed there is in them:
#   cmake --build build-mingw --target package
# gives zorvint-<version>-setup.exe (NSIS) and zorvint-<version>-win64.zip.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Zorvint)
set(CPACK_PACKAGE_VENDOR Zorvint)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian ID3v1 tags of MP3 files in Latin letters")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zorvint)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Zorvint)
set(CPACK_PACKAGE_EXECUTABLES zorvint Zorvint)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Zorvint)
set(CPACK_NSIS_DISPLAY_NAME Zorvint)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\zorvint.exe")
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/src/ui/win32/zorvint.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/src/ui/win32/zorvint.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer, as the program is: it writes the registry's 64-bit
# view, and it runs where Wine has no 32-bit part.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

# One file name per generator: CPack names both after CPACK_PACKAGE_FILE_NAME.
configure_file(${CMAKE_CURRENT_LIST_DIR}/WindowsPackageNames.cmake.in
               ${CMAKE_BINARY_DIR}/WindowsPackageNames.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/WindowsPackageNames.cmake)
include(CPack)
