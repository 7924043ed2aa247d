# The packages CPack builds from what `cmake --install` installs:
#   cpack --config BUILD/CPackConfig.cmake -B OUT
# Each platform's generators and their settings sit in a block of their own.

set(CPACK_PACKAGE_NAME zorvint)
set(CPACK_PACKAGE_VENDOR "Zorvint developers")
set(CPACK_PACKAGE_CONTACT "Zorvint developers <developers@zorvint.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "recodes the Russian letters of MP3 tags into Latin letters")
# Debian shows the description in lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Zorvint makes Russian MP3 collections readable on car stereos and players"
       "that cannot show Cyrillic: it transliterates the Russian letters of each"
       "file's ID3v1 tag, in place or on copies saved under transliterated names."
       "The package holds the window (zorvint) and the command-line program"
       "(zorvint-cli), which also walks whole trees of folders.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(ZORVINT_SITE_ADDRESS)
  set(CPACK_PACKAGE_HOMEPAGE_URL "https://${ZORVINT_SITE_ADDRESS}")
endif()
set(CPACK_STRIP_FILES ON)

if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # dpkg-shlibdeps adds the libraries. The window is laid out in pixels for
  # Liberation Sans, and Qt's own dialogs are Russian only with Qt's
  # translations: neither is a library it links.
  if(TARGET ui_qt)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
  endif()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  # What Debian asks of every package: the copyright and, compressed, the
  # changelog under the package's doc folder.
  include(GNUInstallDirs)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
  set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
                     COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/debian/changelog > ${changelog}
                     DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog})
  install(FILES packaging/debian/copyright ${changelog} DESTINATION ${doc})

  # strip keeps the compiler's .comment section, which Debian's dh_strip
  # removes; these rules run after the programs' own, stripping included.
  if(CMAKE_OBJCOPY)
    install(CODE "
      foreach(program zorvint zorvint-cli)
        set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
        if(EXISTS \"\${file}\")
          execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${file}\"
                          COMMAND_ERROR_IS_FATAL ANY)
        endif()
      endforeach()")
  endif()
endif()

# The Windows installer and the portable zip, both from the install tree, so
# every program installed there is in them: zorvint-<version>-setup.exe
# (NSIS) and zorvint-<version>-win64.zip.
if(WIN32)
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Zorvint)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Zorvint)
  set(CPACK_PACKAGE_EXECUTABLES zorvint Zorvint)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

  include(GNUInstallDirs)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_PACKAGE_NAME Zorvint)
  set(CPACK_NSIS_DISPLAY_NAME Zorvint)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
  set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\zorvint.exe")
  set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/src/ui/win32/zorvint.ico)
  set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/src/ui/win32/zorvint.ico)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MODIFY_PATH OFF)
  # A 64-bit installer, as the programs are: it writes the registry's 64-bit
  # view, and it runs where Wine has no 32-bit part.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")

  # The licence in Russian and English on the installer's licence page. NSIS
  # reads a text file without a byte order mark in the build machine's code
  # page and wants DOS line ends: the template begins with the mark.
  set(licence_template ${PROJECT_SOURCE_DIR}/packaging/windows/licence-page.txt.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${licence_template})
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE ZORVINT_LICENCE_TEXT)
  file(READ ${licence_template} licence_page_text)
  string(CONFIGURE "${licence_page_text}" licence_page_text @ONLY)
  # One line a paragraph: the page's box wraps them at its own width.
  # (The texts have no carriage returns of their own: one marks a paragraph.)
  string(REPLACE "\n\n" "\r" licence_page_text "${licence_page_text}")
  string(REPLACE "\n" " " licence_page_text "${licence_page_text}")
  string(REPLACE "\r" "\r\n\r\n" licence_page_text "${licence_page_text}")
  string(REGEX REPLACE " $" "\r\n" licence_page_text "${licence_page_text}")
  set(licence_page ${CMAKE_BINARY_DIR}/packaging/licence-page.txt)
  file(WRITE ${licence_page} "${licence_page_text}")
  set(CPACK_RESOURCE_FILE_LICENSE ${licence_page})
  # The licence and the notices of what the static programs contain, beside
  # the programs' folder, so in the installer and the zip alike.
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES packaging/THIRD-PARTY-NOTICES.txt DESTINATION .)

  # One file name per generator: CPack names both after CPACK_PACKAGE_FILE_NAME.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/WindowsPackageNames.cmake.in
                 ${CMAKE_BINARY_DIR}/WindowsPackageNames.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/WindowsPackageNames.cmake)
endif()

include(CPack)
