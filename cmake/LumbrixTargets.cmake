# Shared warning set for every target of ours.
function(lumbrix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# A static library made of every source file below a folder (new files are picked up on the next build).
function(lumbrix_library name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${LUMBRIX_ROOT})
    lumbrix_warnings(${name})
endfunction()
