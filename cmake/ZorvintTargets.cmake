# zorvint_public_headers(<library> <folder below src>): makes the library's
# headers, and only those, reachable as "<folder>/name.h". Each library gets
# an include folder of its own in the build tree that holds one link to its
# source folder, so a library sees its own headers and those of the
# libraries it links, and an include of a layer above it does not build.
function(zorvint_public_headers library folder)
  set(root ${PROJECT_BINARY_DIR}/include/${library})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${library} INTERFACE ${root})
  else()
    target_include_directories(${library} PUBLIC ${root})
  endif()
endfunction()

# zorvint_warnings(<folder>): the project's warnings, as errors with
# ZORVINT_WERROR, on every target defined in the folder and below it that
# compiles C++. Per target, not for the whole directory, so that sources of
# others built along (GoogleTest from source for the cross build) keep the
# warnings their makers chose; a target added later gets them without being
# named.
function(zorvint_warnings folder)
  set(flags -Wall -Wextra -Wpedantic)
  if(ZORVINT_WERROR)
    list(APPEND flags -Werror)
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      # C++ only: the resource compiler of the Windows build takes none of them.
      target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${flags}>")
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subfolder}" NORMALIZE ours)
    if(ours)
      zorvint_warnings(${subfolder})
    endif()
  endforeach()
endfunction()
