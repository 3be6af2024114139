# Fonts and string tables: the font list with DejaVu Sans (copied from the system at build time)
# below the content root, and the string tables in "Resources" beside the program. The CJK fonts
# the list names for ja, ko and zh are too large to copy; the game finds them in the system's
# font folders when it starts (fonts-noto-cjk).
set(font_source /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${font_source})
    message(FATAL_ERROR "DejaVu Sans is missing: install fonts-dejavu-core")
endif()

set(text_sources ${CMAKE_CURRENT_SOURCE_DIR}/text)
set(fonts_dir ${content_dir}/fonts)
set(resources_dir ${CMAKE_BINARY_DIR}/Resources)
# The default table and one for each language of tools/contentgen/text/languages.txt.
set(table_names values)
foreach(language ${LUMBRIX_LANGUAGES})
    list(APPEND table_names values.${language})
endforeach()
set(table_sources)
set(table_outputs)
foreach(name ${table_names})
    list(APPEND table_sources ${text_sources}/${name}.xml)
    list(APPEND table_outputs ${resources_dir}/${name}.xml)
endforeach()
set(text_outputs ${fonts_dir}/fonts.json ${fonts_dir}/DejaVuSans.ttf ${table_outputs})
add_custom_command(
    OUTPUT ${text_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fonts_dir} ${resources_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${text_sources}/fonts.json ${font_source} ${fonts_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${table_sources} ${resources_dir}
    DEPENDS ${text_sources}/fonts.json ${font_source} ${table_sources}
    COMMENT "Copying fonts and string tables"
    VERBATIM)
add_custom_target(text_content DEPENDS ${text_outputs})
add_dependencies(content text_content)
