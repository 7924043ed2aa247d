# The programs are built hardened as Debian builds its packages: the flags
# dpkg-buildflags gives with hardening=+all (fortified libc calls, stack
# protector, format checks; read-only relocations bound at start), without
# those the build type already decides (-g, -O2) and the path mapping that
# only matters for reproducible source packages. Where dpkg-buildflags is
# missing, the same flags as Debian 12 gives them.
# Fortified calls need an optimised build, and the sanitizers bring their
# own checks, so those builds go without.
set(hardening_default OFF)
if(UNIX AND NOT CMAKE_CROSSCOMPILING AND NOT ZORVINT_SANITIZE AND NOT ZORVINT_BUILD_FUZZERS
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(hardening_default ON)
endif()
option(ZORVINT_HARDENING "Compile and link with Debian's hardening flags (dpkg-buildflags)" ${hardening_default})

if(ZORVINT_HARDENING)
  set(compile_flags -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  set(link_flags -Wl,-z,relro -Wl,-z,now)
  find_program(ZORVINT_DPKG_BUILDFLAGS dpkg-buildflags)
  if(ZORVINT_DPKG_BUILDFLAGS)
    set(compile_flags)
    set(link_flags)
    foreach(variable CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${ZORVINT_DPKG_BUILDFLAGS} --get ${variable}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
      if(variable STREQUAL LDFLAGS)
        list(APPEND link_flags ${flags})
      else()
        list(APPEND compile_flags ${flags})
      endif()
    endforeach()
  endif()
  message(STATUS "Hardening: ${compile_flags} ${link_flags}")
  add_compile_options(${compile_flags})
  add_link_options(${link_flags})
endif()
