# The data block at the end of the program: built from data/help.txt and data/drivers.txt
# (and the song, once the song generator provides one) into the build directory, and appended
# to quill after every link. The block file is a link dependency of quill, so a change to the
# help text or the drivers relinks the program and the program always carries one block.

set(QUILL_BLOCK ${CMAKE_BINARY_DIR}/quill.block)
set(QUILL_BLOCK_SOURCES ${CMAKE_SOURCE_DIR}/data/help.txt ${CMAKE_SOURCE_DIR}/data/drivers.txt)
set(QUILL_BLOCK_SONG "" CACHE FILEPATH "GDM module for the built-in song (empty: a silent slot)")

set(quill_block_arguments ${QUILL_BLOCK_SOURCES} ${QUILL_BLOCK})
set(quill_block_depends ${QUILL_BLOCK_SOURCES})
if(QUILL_BLOCK_SONG)
  list(APPEND quill_block_arguments ${QUILL_BLOCK_SONG})
  list(APPEND quill_block_depends ${QUILL_BLOCK_SONG})
endif()

add_custom_command(
  OUTPUT ${QUILL_BLOCK}
  COMMAND build_block ${quill_block_arguments}
  DEPENDS build_block ${quill_block_depends}
  COMMENT "Building the program's data block"
  VERBATIM)
add_custom_target(quill_block DEPENDS ${QUILL_BLOCK})
add_dependencies(quill quill_block)
set_property(TARGET quill APPEND PROPERTY LINK_DEPENDS ${QUILL_BLOCK})

add_custom_command(
  TARGET quill POST_BUILD
  COMMAND append_block $<TARGET_FILE:quill> ${QUILL_BLOCK}
  COMMENT "Appending the data block to quill"
  VERBATIM)

# Installed as a plain file: stripping would cut the block off the end.
install(PROGRAMS $<TARGET_FILE:quill> DESTINATION bin)
