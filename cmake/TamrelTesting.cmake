include(GoogleTest)

# tamrel_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; every test case is registered with CTest. Tests run with the
# offscreen Qt platform so that widget tests need no display.
function(tamrel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TAMREL_TEST_OUTPUT_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tamrel_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TAMREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAMREL_DIST_DIR="${TAMREL_DIST_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300)
endfunction()

# Runs the tests of a test program that match a gtest filter once more under each locale the program
# meets, for what is read or written in the user's locale (dates, numbers, amounts).
function(tamrel_add_locale_runs name target filter)
  foreach(locale IN ITEMS he_IL en_US de_DE fr_FR)
    add_test(NAME ${name}.${locale} COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${name}.${locale} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=${locale}.UTF-8;LANG=${locale}.UTF-8" TIMEOUT 300)
  endforeach()
endfunction()
