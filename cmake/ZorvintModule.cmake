# add_module_test(<name> SOURCES <files...> LIBS <targets...> [LABEL <label>])
# One GoogleTest program per module, registered test by test with ctest,
# labelled core unless told otherwise (one label: gtest_discover_tests
# flattens a list of them).
function(add_module_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL core)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${ARG_LABEL})
endfunction()
