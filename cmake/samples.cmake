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
