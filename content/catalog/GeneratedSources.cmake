# The catalog's table and the generated clip classes, written by the content generator from the same
# clip list that draws the art, so the two never drift.
set(clip_list ${LUMBRIX_ROOT}/tools/contentgen/clips.txt)
set(generated_root ${CMAKE_BINARY_DIR}/generated)
set(generated_dir ${generated_root}/content/catalog)
set(generated_sources ${generated_dir}/ClipTable.cpp ${generated_dir}/GeneratedClips.cpp)
add_custom_command(
    OUTPUT ${generated_sources} ${generated_dir}/GeneratedClips.h
    COMMAND lumbrix_contentgen --catalog ${clip_list} ${generated_dir}
    DEPENDS lumbrix_contentgen ${clip_list}
    COMMENT "Generating the clip catalog from ${clip_list}"
    VERBATIM)
target_sources(lumbrix_content PRIVATE ${generated_sources} ${generated_dir}/GeneratedClips.h)
# Game code includes "content/catalog/GeneratedClips.h".
target_include_directories(lumbrix_content PUBLIC ${generated_root})
