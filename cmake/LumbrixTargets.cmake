# Shared warning set for every target of ours.
function(lumbrix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# A static library made of every source file below a folder (new files are picked up on the next build).
function(lumbrix_library name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    # A folder without sources yet still makes a (empty) library, so others can link it.
    if(NOT sources)
        set(sources ${LUMBRIX_ROOT}/cmake/Empty.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${LUMBRIX_ROOT})
    lumbrix_warnings(${name})
endfunction()

# The game's libraries (content/, level/, objects/, flow/) call across in every direction (the object
# factory in content/ builds objects of every subsystem, the running level builds content), so they are
# linked as one group: each lists the others, and the linker rescans the group until it is resolved.
set(LUMBRIX_GAME_LIBRARIES lumbrix_content lumbrix_level lumbrix_objects lumbrix_flow)
function(lumbrix_game_library name folder)
    lumbrix_library(${name} ${folder})
    target_link_libraries(${name} PUBLIC tarvel2d box2d::box2d)
    set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endfunction()
# Called once every game library exists.
function(lumbrix_link_game_libraries)
    foreach(a ${LUMBRIX_GAME_LIBRARIES})
        foreach(b ${LUMBRIX_GAME_LIBRARIES})
            if(NOT a STREQUAL b)
                target_link_libraries(${a} PUBLIC ${b})
            endif()
        endforeach()
    endforeach()
endfunction()
