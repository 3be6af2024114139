# Compiles through ccache when it is installed (LUMBRIX_CCACHE, on by default), so a rebuild, or a fresh
# clone built on a machine that built the project before, takes its unchanged objects from the cache.
# The base folder is the source tree, so ccache turns its paths into relative ones and a clone in another
# folder hits the same entries; the debug info's build folder is mapped the same way (ccache hashes the
# mapped folder). The cache itself is ccache's own (~/.cache/ccache, or CCACHE_DIR).
option(LUMBRIX_CCACHE "Compile through ccache when it is installed" ON)
find_program(LUMBRIX_CCACHE_PROGRAM ccache)
if(LUMBRIX_CCACHE AND LUMBRIX_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_SLOPPINESS=pch_defines,time_macros
        ${LUMBRIX_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)
endif()
