# add_module_test(<name> SOURCES <files...> LIBS <targets...> [LABEL <label>] [RUN_SERIAL])
# One GoogleTest program per module, registered test by test with ctest,
# labelled core unless told otherwise (one label: gtest_discover_tests
# flattens a list of them). RUN_SERIAL: no other test at the same time.
function(add_module_test name)
  cmake_parse_arguments(ARG "RUN_SERIAL" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL core)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(ARG_RUN_SERIAL)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${ARG_LABEL} RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${ARG_LABEL})
  endif()
endfunction()
