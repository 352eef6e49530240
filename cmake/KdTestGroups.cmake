# Run once a test program links (cmake -P): lists its tests and writes a CTest include file with
# one CTest test per GoogleTest suite. A sanitized Qt program takes a second or more to start, which
# once per case cost more than most cases themselves; one process per suite pays it once, and the
# suites still run in parallel. Listing here, in the build, rather than before every ctest run, keeps
# the listing off the test run's serial start.
#
# Inputs: PROGRAM, OUTPUT, SERIAL (ON/OFF: each suite runs alone), LEAKS_FILE (the leak suppressions).
cmake_minimum_required(VERSION 3.25)

set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{LSAN_OPTIONS} "suppressions=${LEAKS_FILE}")
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests TIMEOUT 300 OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# Groups in the order listed, each a suite with its number of cases. A value-parameterized case
# ("Prefix/Suite." then "Case/name  # GetParam() = ...") is a group of its own: such a table's
# rows are each a whole scenario, and in one process they would run one after another.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(groups)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+) +# GetParam" AND DEFINED suite)
    set(group "${suite}.${CMAKE_MATCH_1}")
    list(APPEND groups "${group}")
    set(filter_${group} "${group}")
    set(cases_${group} 1)
    set(cost_${group} 10)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    if(NOT DEFINED cases_${suite})
      list(APPEND groups "${suite}")
      set(filter_${suite} "${suite}.*")
      set(cases_${suite} 0)
    endif()
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()

set(script "# Written by cmake/KdTestGroups.cmake from ${PROGRAM} --gtest_list_tests.\n")
foreach(group IN LISTS groups)
  set(cases ${cases_${group}})
  set(cost ${cases})
  if(DEFINED cost_${group})
    set(cost ${cost_${group}})
  endif()
  # COST, about a second a case and ten a table row, starts the largest groups first on a first
  # run, before CTest has measured them, so the longest processes do not end the run alone. The
  # time-out stays an upper bound per case. A group whose every case was skipped ends with 77
  # (src/testing/TestMain.cpp).
  math(EXPR timeout "300 + 60 * (${cases} - 1)")
  string(APPEND script
         "add_test([==[${group}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter_${group}}]==])\n"
         "set_tests_properties([==[${group}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
         " ENVIRONMENT_MODIFICATION [==[LSAN_OPTIONS=set:suppressions=${LEAKS_FILE}]==]"
         " RUN_SERIAL ${SERIAL} COST ${cost} TIMEOUT ${timeout} SKIP_RETURN_CODE 77)\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
