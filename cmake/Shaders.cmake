# Shaders are GLSL in the source tree, compiled to SPIR-V at build time by glslc (Debian's glslc).
find_program(LUMBRIX_GLSLC glslc REQUIRED)

# lumbrix_spirv(<target> <GLSL sources...>): compiles each shader (its stage from its extension) to
# SPIR-V as a list of numbers in <build>/spirv/<its path>.inc, for a source of the target to include
# between an array's braces: `const uint32_t code[] = {\n#include "<its path>.inc"\n};`. Includes
# resolve beside the shader, then from the repository's root. Not optimised: the optimiser drops
# inputs a shader declares but does not read, and a vertex output nothing consumes is a warning of the
# validation layer (the driver optimises the shaders anyway).
function(lumbrix_spirv target)
    foreach(source ${ARGN})
        file(RELATIVE_PATH relative ${LUMBRIX_ROOT} ${source})
        set(output ${CMAKE_BINARY_DIR}/spirv/${relative}.inc)
        add_custom_command(
            OUTPUT ${output}
            COMMAND ${LUMBRIX_GLSLC} --target-env=vulkan1.0 -mfmt=num -I ${LUMBRIX_ROOT} -MD -MF
                    ${output}.d -MT ${output} -o ${output} ${source}
            DEPENDS ${source}
            DEPFILE ${output}.d
            COMMENT "Compiling ${relative} to SPIR-V"
            VERBATIM)
        target_sources(${target} PRIVATE ${output})
    endforeach()
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/spirv)
endfunction()
