# Writes, for the include check (devtools/check-includes), every target of the project with its kind, its
# folder and what it links; the check reads which library a header belongs to and which libraries each
# target reaches from this file and compile_commands.json.

function(zm_collect_targets folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    zm_collect_targets(${child} child_targets)
    list(APPEND targets ${child_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The floors in order on the first line ("floors", then ZM_FLOORS); then one line per target: name, kind,
# folder, linked libraries, interface libraries, the headers it claims (its HEADERS file set), its sources, the
# folders it gives its users to include from and its floor (empty when it stands on none); tab-separated.
function(zm_write_include_check_targets file)
  zm_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(lines "floors\t${ZM_FLOORS}\n")
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} TYPE)
    get_target_property(folder ${target} SOURCE_DIR)
    set(links "")
    if(NOT kind STREQUAL "INTERFACE_LIBRARY" AND NOT kind STREQUAL "UTILITY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(headers "")
    set(sources "")
    if(NOT kind STREQUAL "UTILITY" AND NOT kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${target} SOURCES)
    endif()
    if(NOT kind STREQUAL "UTILITY")
      get_target_property(headers ${target} HEADER_SET)
    endif()
    get_target_property(include_folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(floor ${target} ZM_FLOOR)
    if(NOT floor)
      set(floor "")
    endif()
    string(APPEND lines "${target}\t${kind}\t${folder}\t${links}\t${interface}\t${headers}\t${sources}"
      "\t${include_folders}\t${floor}\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
