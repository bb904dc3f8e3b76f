# Run by ctest when it starts (one include per test program): registers the
# program's GoogleTest suites as CTest tests, one process per suite. Starting
# a test program costs about 40 ms of CPU (its ~90 shared libraries are
# loaded and relocated), more than most of our cases take, so one process per
# case spent more time starting programs than testing. The tests named in
# long_tests.cmake run alone and first, so that no long test holds up the
# other cores at the end of a run.
#
# Set by the program's include file: zembrota_program, zembrota_area,
# zembrota_workdir, zembrota_home.
include(${CMAKE_CURRENT_LIST_DIR}/long_tests.cmake)

# The program's list of tests, kept beside it until the program is rebuilt.
set(listing_file "${zembrota_workdir}/${zembrota_area}.tests")
if(NOT EXISTS "${listing_file}" OR "${zembrota_program}" IS_NEWER_THAN "${listing_file}")
  execute_process(COMMAND "${zembrota_program}" --gtest_list_tests
                  WORKING_DIRECTORY "${zembrota_workdir}" TIMEOUT 60
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    # A program that cannot list its tests fails as a test of its own, with
    # its output, instead of silently contributing none.
    add_test("${zembrota_area}: listing the tests" "${zembrota_program}" --gtest_list_tests)
    return()
  endif()
  file(WRITE "${listing_file}" "${listing}")
else()
  file(READ "${listing_file}" listing)
endif()

# "Suite." lines, each followed by its "  Case" lines; what follows a "#"
# (type and value parameters) is GoogleTest's comment, not part of a name.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_of_${suite}" "")
  elseif(line MATCHES "^  ([^ #]+)" AND DEFINED suite)
    list(APPEND "cases_of_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

# A filter that selects no case fails instead of passing with nothing run; a
# suite whose cases were all skipped (no database server) shows as skipped
# (the programs' main exits with the code named).
function(zembrota_suite_test name filter cost)
  add_test("${name}" "${zembrota_program}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${zembrota_workdir}"
                       ENVIRONMENT "ZEMBROTA_HOME=${zembrota_home};ZEMBROTA_SKIPPED_EXIT_CODE=77"
                       SKIP_RETURN_CODE 77 COST ${cost}
                       FAIL_REGULAR_EXPRESSION "Running 0 tests from 0 test suites")
endfunction()

foreach(suite IN LISTS suites)
  set(alone "")
  foreach(case IN LISTS "cases_of_${suite}")
    list(FIND zembrota_long_tests "${suite}.${case}" at)
    if(at GREATER_EQUAL 0)
      math(EXPR cost_at "${at} + 1")
      list(GET zembrota_long_tests ${cost_at} cost)
      zembrota_suite_test("${zembrota_area}: ${suite}.${case}" "${suite}.${case}" ${cost})
      list(APPEND alone "${suite}.${case}")
    endif()
  endforeach()
  list(LENGTH "cases_of_${suite}" all)
  list(LENGTH alone taken)
  if(taken LESS all)
    # The rest of the suite in one process; a suite of many cases starts
    # before the small ones.
    set(filter "${suite}.*")
    if(alone)
      list(JOIN alone ":" skipped)
      set(filter "${filter}-${skipped}")
    endif()
    math(EXPR left "${all} - ${taken}")
    math(EXPR whole "${left} / 100")
    math(EXPR hundredths "${left} % 100")
    if(hundredths LESS 10)
      set(hundredths "0${hundredths}")
    endif()
    zembrota_suite_test("${zembrota_area}: ${suite}" "${filter}" "${whole}.${hundredths}")
  endif()
endforeach()
