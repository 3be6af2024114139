# Run after a test program links (see TestSuites.cmake): lists its suites and writes one ctest test
# for each into CTEST_FILE. Takes PROGRAM, LABEL, TIMEOUT, ENVIRONMENT and CTEST_FILE.
execute_process(
    COMMAND ${PROGRAM} --gtest_list_tests
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    # A sanitized program's start, on a machine with every core busy.
    TIMEOUT 600)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line ${lines})
    # A suite's line has no indent and ends with a dot, maybe followed by "  # TypeParam = ...".
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
        set(suite ${CMAKE_MATCH_1})
        if(suite MATCHES "^DISABLED_")
            continue()
        endif()
        string(APPEND script
               "add_test([==[${LABEL}:${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
               "set_tests_properties([==[${LABEL}:${suite}]==] PROPERTIES LABELS [==[${LABEL}]==] "
               "TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
    endif()
endforeach()
file(WRITE ${CTEST_FILE} "${script}")
