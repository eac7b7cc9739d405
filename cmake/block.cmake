# The data block at the end of the program: built from data/help.txt, data/drivers.txt and the
# built-in song (data/song.txt, turned into a module by tools/make_song) into the build directory, and appended to quill after every link. The block
# file is a link dependency of quill, so a change to the help text, the drivers or the song
# relinks the program and the program always carries one block.
#
# The song is the one tools/make_song writes, unless QUILL_BLOCK_SONG names another module.

set(QUILL_BLOCK ${CMAKE_BINARY_DIR}/quill.block)
set(QUILL_BLOCK_SOURCES ${CMAKE_SOURCE_DIR}/data/help.txt ${CMAKE_SOURCE_DIR}/data/drivers.txt)
set(QUILL_BLOCK_SONG "" CACHE FILEPATH "GDM module for the built-in song (empty: the song make_song writes)")

if(QUILL_BLOCK_SONG)
  set(quill_song ${QUILL_BLOCK_SONG})
  set(quill_song_depends ${QUILL_BLOCK_SONG})
else()
  set(quill_song ${CMAKE_BINARY_DIR}/song.gdm)
  add_custom_command(
    OUTPUT ${quill_song}
    COMMAND make_song ${CMAKE_SOURCE_DIR}/data/song.txt ${quill_song}
    DEPENDS make_song ${CMAKE_SOURCE_DIR}/data/song.txt
    COMMENT "Writing the built-in song"
    VERBATIM)
  set(quill_song_depends ${quill_song})
endif()

add_custom_command(
  OUTPUT ${QUILL_BLOCK}
  COMMAND build_block ${QUILL_BLOCK_SOURCES} ${QUILL_BLOCK} ${quill_song}
  DEPENDS build_block ${QUILL_BLOCK_SOURCES} ${quill_song_depends}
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

# What is installed is a copy taken right after the block is appended, so settings that runs
# of the built program have saved into it since never reach an installation. Installed as a
# plain file: stripping would cut the block off the end.
set(QUILL_INSTALLED_PROGRAM ${CMAKE_BINARY_DIR}/quill.installed)
add_custom_command(
  TARGET quill POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quill> ${QUILL_INSTALLED_PROGRAM}
  VERBATIM)
install(PROGRAMS ${QUILL_INSTALLED_PROGRAM} DESTINATION bin RENAME quill)

# The manual page, with the program's version.
configure_file(${CMAKE_SOURCE_DIR}/doc/quill.1.in ${CMAKE_BINARY_DIR}/quill.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quill.1 DESTINATION share/man/man1)
