# Registers a GoogleTest program with ctest one test suite at a time: "<label>:<Suite>" runs the
# program with --gtest_filter=<Suite>.*. Starting a sanitized test program costs about a second of
# CPU (mapping and relocating the whole game, the sanitizers' start and the leak check at exit), so
# a process per test case spent more of CI's time starting programs than testing; a process per
# suite keeps ctest's parallelism and its labels. The list is read from the program after each
# link, as gtest_discover_tests does, so new suites need no CMake change.
#
#   lumbrix_test_suites(TARGET LABEL TIMEOUT ENVIRONMENT)
function(lumbrix_test_suites target label timeout environment)
    lumbrix_test_register(${target} ${label} ${timeout} "${environment}" "" 0)
endfunction()

# The level pack's programs: a case a level, each replaying it for a second or less, where the
# program's start and its first reading of the content were up to three quarters of a case's time.
# A parameterised test of more than twice SIZE cases goes to ctest in groups of up to SIZE, named
# "<Suite>.<Test>/<p1>+<p2>+...", so a level's name still picks its group (ctest -R level171); other
# cases stay one test each, named as gtest_discover_tests names them. Only the cases FILTER takes are
# listed.
#
#   lumbrix_test_groups(TARGET LABEL TIMEOUT ENVIRONMENT FILTER SIZE)
function(lumbrix_test_groups target label timeout environment filter size)
    lumbrix_test_register(${target} ${label} ${timeout} "${environment}" "${filter}" ${size})
endfunction()

function(lumbrix_test_register target label timeout environment filter group)
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
    add_custom_command(
        TARGET ${target} POST_BUILD
        BYPRODUCTS ${ctest_file}
        COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D LABEL=${label}
                -D TIMEOUT=${timeout} -D "ENVIRONMENT=${environment}" -D CTEST_FILE=${ctest_file}
                -D "FILTER=${filter}" -D GROUP=${group}
                -P ${LUMBRIX_ROOT}/cmake/TestSuitesAdd.cmake
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        VERBATIM)
    file(WRITE ${include_file}
         "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n"
         "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
