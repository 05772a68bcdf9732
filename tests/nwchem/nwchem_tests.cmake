# Tests of g16-nwchem and plot-scan, included at the end of the top directory (see
# tools/nwchem/CMakeLists.txt).
#   label nwchem-unit: the translation of decks, the listing, the plot; no NWChem needed.
#   label nwchem:      real-engine tests that run NWChem through Rangewalk and Rangefit; only
#                      with -DRANGE_NWCHEM_TESTS=ON on a build with RANGE_UNIX_COMMANDS=ON
#                      (tests/suites/nwchem.sh makes that build in build-nwchem).
option(RANGE_NWCHEM_TESTS "Register the real-engine NWChem tests (label nwchem)" OFF)

set(NWCHEM_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(nwchem_unit_test
  ${NWCHEM_TESTS_DIR}/translation_test.cpp
  ${NWCHEM_TESTS_DIR}/listing_test.cpp
  ${NWCHEM_TESTS_DIR}/listing_writer_test.cpp
  ${NWCHEM_TESTS_DIR}/scanplot_test.cpp)
target_link_libraries(nwchem_unit_test PRIVATE g16nw scanplot rangecore GTest::gtest GTest::gtest_main)
target_compile_definitions(nwchem_unit_test PRIVATE
  NWCHEM_TEST_DATA="${NWCHEM_TESTS_DIR}/data"
  LISTINGS_DIR="${CMAKE_SOURCE_DIR}/../shared/listings"
  SUBSTITUTE_DIR="${CMAKE_BINARY_DIR}/substitutes"
  EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
add_dependencies(nwchem_unit_test g16_substitute)
set_target_properties(nwchem_unit_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
gtest_discover_tests(nwchem_unit_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS nwchem-unit)

# The adapter as a command, on decks it must refuse (no NWChem is started for them).
add_test(NAME nwchem_adapter_refusals
  COMMAND bash ${NWCHEM_TESTS_DIR}/adapter_refusals.sh
          $<TARGET_FILE:g16-nwchem> ${NWCHEM_TESTS_DIR}/data)
set_tests_properties(nwchem_adapter_refusals PROPERTIES LABELS nwchem-unit TIMEOUT 60)

# The table of route lines, on --nwchem-input.
add_test(NAME nwchem_route_table
  COMMAND bash ${NWCHEM_TESTS_DIR}/route_table.sh $<TARGET_FILE:g16-nwchem> ${NWCHEM_TESTS_DIR}/data)
set_tests_properties(nwchem_route_table PROPERTIES LABELS nwchem-unit TIMEOUT 60)

if(RANGE_NWCHEM_TESTS)
  if(NOT RANGE_UNIX_COMMANDS)
    message(FATAL_ERROR "RANGE_NWCHEM_TESTS needs RANGE_UNIX_COMMANDS=ON")
  endif()
  set(NWCHEM_TEST_ENV
    BIN=${CMAKE_BINARY_DIR}/nwchem-bin
    RANGEFIT=$<TARGET_FILE:Rangefit>
    RANGEWALK=$<TARGET_FILE:Rangewalk>
    EXAMPLES=${CMAKE_SOURCE_DIR}/examples
    DATA=${NWCHEM_TESTS_DIR}/data)
  foreach(t real_failures real_evaluation real_radical real_tuning real_route_options)
    add_test(NAME nwchem_${t} COMMAND env ${NWCHEM_TEST_ENV} bash ${NWCHEM_TESTS_DIR}/${t}.sh)
    set_tests_properties(nwchem_${t} PROPERTIES LABELS nwchem TIMEOUT 900)
  endforeach()
endif()
