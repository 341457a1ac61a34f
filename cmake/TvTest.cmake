# tv_add_test(NAME name SOURCES ... LIBS ...)
# A GoogleTest executable registered with ctest, run offscreen with its own settings folder.
# A folder may set TV_TEST_EXTRA_SOURCES and TV_TEST_EXTRA_LIBS for every test under it (an
# edition's set-up, which its programs run at start-up).
function(tv_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(TV_BUILD_TESTS)
    add_executable(${T_NAME} ${T_SOURCES} ${TV_TEST_EXTRA_SOURCES})
  else()
    add_executable(${T_NAME} EXCLUDE_FROM_ALL ${T_SOURCES} ${TV_TEST_EXTRA_SOURCES})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ${TV_TEST_EXTRA_LIBS} tvtestmain GTest::gtest Qt6::Test)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT TV_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TV_BIN_DIR=${TV_BIN_DIR}")
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
