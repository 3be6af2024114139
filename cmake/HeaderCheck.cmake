# Every header compiles on its own (LUMBRIX_HEADER_CHECK): one generated source per header of ours,
# including it alone and then again, so a header that leans on what its includer happened to include
# first, or that has no guard, fails to compile. The sources are compiled into an object library,
# header_check, built with everything else and checked only (cmake/SyntaxOnly.cmake: nothing links
# it); unity batches never take them. A header that some source
# includes first is left out: that source, compiled alone in the same build, proves it already
# (three quarters of the headers; each generated source costs about as much as a real one).
option(LUMBRIX_HEADER_CHECK "Compile every header on its own (target header_check)" OFF)

function(lumbrix_header_check)
    set(folders engine backends config progress widgets content world objects level flow game platform tools
        tests benchmarks)
    set(patterns)
    foreach(folder ${folders})
        list(APPEND patterns ${LUMBRIX_ROOT}/${folder}/*.h)
    endforeach()
    file(GLOB_RECURSE headers RELATIVE ${LUMBRIX_ROOT} CONFIGURE_DEPENDS ${patterns})
    # The headers some source includes first: compiled alone in the same build, that source proves
    # its first header complete already.
    string(REPLACE "*.h" "*.cpp" source_patterns "${patterns}")
    file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${source_patterns})
    # The fuzz targets are built only with LUMBRIX_FUZZ, in unity batches: they prove nothing here.
    list(FILTER all_sources EXCLUDE REGEX "/tools/fuzz/")
    set(proved)
    foreach(file ${all_sources})
        file(STRINGS ${file} first REGEX "^#include" LIMIT_COUNT 1)
        if(first MATCHES "^#include \"([^\"]+)\"")
            set(included ${CMAKE_MATCH_1})
            # A header beside its source may be included by its bare name.
            get_filename_component(folder ${file} DIRECTORY)
            if(EXISTS ${folder}/${included})
                file(RELATIVE_PATH included ${LUMBRIX_ROOT} ${folder}/${included})
            endif()
            list(APPEND proved ${included})
        endif()
    endforeach()
    set(sources)
    foreach(header ${headers})
        if(header IN_LIST proved)
            continue()
        endif()
        string(REGEX REPLACE "\\.h$" ".cpp" source ${header})
        set(source ${CMAKE_BINARY_DIR}/header_check/${source})
        # Written only when its text changes, so a configure rebuilds nothing.
        file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
        list(APPEND sources ${source})
    endforeach()
    add_library(header_check OBJECT ${sources})
    set_target_properties(header_check PROPERTIES UNITY_BUILD OFF)
    lumbrix_syntax_only(header_check)
    target_include_directories(header_check PRIVATE ${LUMBRIX_ROOT})
    # What the headers may use: the whole game and platform, the tests' support (GoogleTest), the probes'
    # libraries and Google Benchmark.
    target_link_libraries(header_check PRIVATE lumbrix_platform levelrun_replay levelsim_likeness
                          pugixml::pugixml)
    if(TARGET lumbrix_test_support)
        target_link_libraries(header_check PRIVATE lumbrix_test_support)
    endif()
    if(TARGET benchmark::benchmark)
        target_link_libraries(header_check PRIVATE benchmark::benchmark)
    endif()
endfunction()
