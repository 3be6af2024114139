# Fonts and string tables: the font list with DejaVu Sans (copied from the system at build time)
# below the content root, and the string tables in "Resources" beside the program.
set(font_source /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${font_source})
    message(FATAL_ERROR "DejaVu Sans is missing: install fonts-dejavu-core")
endif()

set(text_sources ${CMAKE_CURRENT_SOURCE_DIR}/text)
set(fonts_dir ${content_dir}/fonts)
set(resources_dir ${CMAKE_BINARY_DIR}/Resources)
set(text_outputs
    ${fonts_dir}/fonts.json
    ${fonts_dir}/DejaVuSans.ttf
    ${resources_dir}/values.xml
    ${resources_dir}/values.de.xml)
add_custom_command(
    OUTPUT ${text_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fonts_dir} ${resources_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${text_sources}/fonts.json ${font_source} ${fonts_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${text_sources}/values.xml ${text_sources}/values.de.xml ${resources_dir}
    DEPENDS ${text_sources}/fonts.json ${font_source} ${text_sources}/values.xml ${text_sources}/values.de.xml
    COMMENT "Copying fonts and string tables"
    VERBATIM)
add_custom_target(text_content DEPENDS ${text_outputs})
add_dependencies(content text_content)
