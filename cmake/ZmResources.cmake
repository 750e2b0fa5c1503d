# zm_resource_module(<target> MANIFEST <file> OUTPUT <path>)
# Packs a resource module with devtools/rcpack at build time. MANIFEST is relative to the calling source
# folder, OUTPUT to the calling binary folder (or absolute, e.g. inside a machine prefix). The module is
# rebuilt when the manifest, a packed file or a tree folder changes.
function(zm_resource_module target)
  cmake_parse_arguments(ARG "" "MANIFEST;OUTPUT" "" ${ARGN})
  if(NOT ARG_MANIFEST OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "zm_resource_module(${target}) needs MANIFEST and OUTPUT")
  endif()
  get_filename_component(manifest ${ARG_MANIFEST} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(outputFolder ${output} DIRECTORY)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}.d)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outputFolder}
    COMMAND rcpack --depfile ${depfile} ${manifest} ${output}
    DEPENDS rcpack ${manifest}
    DEPFILE ${depfile}
    COMMENT "Packing resource module ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
