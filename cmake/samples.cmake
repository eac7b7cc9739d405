# The bundled sample library: build_samples turns the text sources under samples/ into the
# packet, index and tutorial files in ${CMAKE_BINARY_DIR}/samples whenever a source changes.
# `make run` copies that directory afresh for every run.

set(QUILL_SAMPLES_DIR ${CMAKE_BINARY_DIR}/samples)
set(QUILL_SAMPLES_STAMP ${CMAKE_BINARY_DIR}/samples.stamp)
file(GLOB_RECURSE QUILL_SAMPLE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/*.txt
     ${CMAKE_SOURCE_DIR}/samples/files/*)

# The stamp sits beside the output directory, so that a copy of the library holds packets only.
add_custom_command(
  OUTPUT ${QUILL_SAMPLES_STAMP}
  COMMAND build_samples ${CMAKE_SOURCE_DIR}/samples ${QUILL_SAMPLES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILL_SAMPLES_STAMP}
  DEPENDS build_samples ${QUILL_SAMPLE_SOURCES}
  COMMENT "Building the sample library"
  VERBATIM)
add_custom_target(samples ALL DEPENDS ${QUILL_SAMPLES_STAMP})

# Sample archives, kept out of the sample library: each samples/archives/NAME/ is built like
# the library into packets, which make_archive packs into NAME.CDE + NAME.UPD (or NAME.TCD +
# NAME.TUP) in ${CMAKE_BINARY_DIR}/sample-archives. Copied into a library's directory, they
# are installed at the reader's next start.
set(QUILL_SAMPLE_ARCHIVES_DIR ${CMAKE_BINARY_DIR}/sample-archives)
set(QUILL_SAMPLE_ARCHIVES_STAMP ${CMAKE_BINARY_DIR}/sample-archives.stamp)
file(GLOB QUILL_SAMPLE_ARCHIVE_SOURCES CONFIGURE_DEPENDS LIST_DIRECTORIES true
     ${CMAKE_SOURCE_DIR}/samples/archives/*)
set(QUILL_SAMPLE_ARCHIVE_COMMANDS)
foreach(archive_source ${QUILL_SAMPLE_ARCHIVE_SOURCES})
  if(IS_DIRECTORY ${archive_source})
    get_filename_component(archive_name ${archive_source} NAME)
    set(archive_packets ${CMAKE_BINARY_DIR}/archive-packets/${archive_name})
    list(APPEND QUILL_SAMPLE_ARCHIVE_COMMANDS
         COMMAND build_samples ${archive_source} ${archive_packets}
         COMMAND make_archive ${QUILL_SAMPLE_ARCHIVES_DIR}/${archive_name} ${archive_packets})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${QUILL_SAMPLE_ARCHIVES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUILL_SAMPLE_ARCHIVES_DIR}
  ${QUILL_SAMPLE_ARCHIVE_COMMANDS}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILL_SAMPLE_ARCHIVES_STAMP}
  DEPENDS build_samples make_archive ${QUILL_SAMPLE_SOURCES}
  COMMENT "Building the sample archives"
  VERBATIM)
add_custom_target(sample_archives ALL DEPENDS ${QUILL_SAMPLE_ARCHIVES_STAMP})
