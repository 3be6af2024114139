# Objects compiled for their diagnostics only (scripts/lib/syntax-only.sh): the compiler parses and
# checks each source, instantiates its templates and writes no code. For object libraries that nothing
# links, kept as proof that every file compiles on its own.
get_filename_component(LUMBRIX_SYNTAX_ONLY_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/syntax-only.sh ABSOLUTE)

function(lumbrix_syntax_only target)
    # Without a compiler cache there is no launcher after ours (an empty one would be run as a command).
    set(launchers ${LUMBRIX_SYNTAX_ONLY_LAUNCHER} ${CMAKE_CXX_COMPILER_LAUNCHER})
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launchers}")
endfunction()
