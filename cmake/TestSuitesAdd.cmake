# Run after a test program links (see TestSuites.cmake): lists its tests and writes into CTEST_FILE
# one ctest test for each suite, or with GROUP above 0 one for each case, but where a parameterised
# test has more than twice GROUP cases (a case a level), one for each GROUP of them. Takes PROGRAM,
# LABEL, TIMEOUT, ENVIRONMENT, CTEST_FILE, FILTER (a --gtest_filter, or empty) and GROUP.
set(list_arguments --gtest_list_tests)
if(NOT FILTER STREQUAL "")
    list(APPEND list_arguments --gtest_filter=${FILTER})
endif()
execute_process(
    COMMAND ${PROGRAM} ${list_arguments}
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
function(add_one name filter)
    string(APPEND script
           "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABEL}]==] "
           "TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
    set(script "${script}" PARENT_SCOPE)
endfunction()

# One test's cases ("<Suite>.<Test>/<parameter>", or a plain "<Suite>.<Test>") and their parameters.
set(test "")
set(cases "")
set(parameters "")
function(flush)
    list(LENGTH cases count)
    list(LENGTH parameters parameterised)
    math(EXPR many "2 * ${GROUP}")
    if(count GREATER many AND parameterised EQUAL count)
        math(EXPR last "${count} - 1")
        foreach(first RANGE 0 ${last} ${GROUP})
            list(SUBLIST cases ${first} ${GROUP} names)
            list(SUBLIST parameters ${first} ${GROUP} group)
            list(JOIN names ":" filter)
            list(JOIN group "+" joined)
            add_one("${test}/${joined}" "${filter}")
        endforeach()
    else()
        foreach(name ${cases})
            add_one("${name}" "${name}")
        endforeach()
    endif()
    set(script "${script}" PARENT_SCOPE)
    set(cases "" PARENT_SCOPE)
    set(parameters "" PARENT_SCOPE)
endfunction()

set(suite "")
foreach(line ${lines})
    # A suite's line has no indent and ends with a dot, maybe followed by "  # TypeParam = ...".
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
        set(suite ${CMAKE_MATCH_1})
        if(suite MATCHES "^DISABLED_")
            set(suite "")
        elseif(NOT GROUP GREATER 0)
            add_one("${LABEL}:${suite}" "${suite}.*")
        endif()
    elseif(GROUP GREATER 0 AND NOT suite STREQUAL "" AND line MATCHES "^  ([^ #]+)( +#.*)?$")
        set(case ${CMAKE_MATCH_1})
        if(case MATCHES "^DISABLED_")
            continue()
        endif()
        set(this "${suite}.${case}")
        set(parameter "")
        if(case MATCHES "^(.+)/([^/]+)$")
            set(this "${suite}.${CMAKE_MATCH_1}")
            set(parameter ${CMAKE_MATCH_2})
        endif()
        if(NOT this STREQUAL test OR parameter STREQUAL "")
            flush()
        endif()
        set(test "${this}")
        list(APPEND cases "${suite}.${case}")
        if(NOT parameter STREQUAL "")
            list(APPEND parameters ${parameter})
        endif()
    endif()
endforeach()
flush()
file(WRITE ${CTEST_FILE} "${script}")
