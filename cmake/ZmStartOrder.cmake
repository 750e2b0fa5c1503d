# The program's start runs a small part of its code, but that part lay spread over the whole text segment, and
# the kernel maps the 64 KiB around each page a start faults in: most of the 14 MB of code became resident.
# The optimised build therefore gives each function a section of its own and links the program with lld, which
# places the functions a start runs together, in the order devtools/startorder/zemroui.order lists them
# (devtools/startorder/regenerate writes the file from a real start). A name the file lists that the code no
# longer has costs only its place, never the link. lld 16, not the system's default lld 14: that one cannot
# pack the relative relocations (-z pack-relative-relocs), and unpacked they cost each start 800 KB more.
#   ZM_START_ORDER   OFF for a build that must not be ordered (the instrumented one regenerate makes)

option(ZM_START_ORDER "Place the code a start runs together in the optimised program" ON)
set(ZM_START_ORDER_FILE ${CMAKE_CURRENT_LIST_DIR}/../devtools/startorder/zemroui.order)
cmake_path(NORMAL_PATH ZM_START_ORDER_FILE)

if(ZM_START_ORDER AND CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ZM_START_ORDERED ON)
  add_compile_options(-ffunction-sections)
  find_program(ZM_LLD NAMES ld.lld-16 REQUIRED)
  # g++ finds the linker -fuse-ld=lld names on its program path: this folder holds only that one.
  set(ZM_LLD_FOLDER ${CMAKE_BINARY_DIR}/start-order-linker)
  file(MAKE_DIRECTORY ${ZM_LLD_FOLDER})
  file(CREATE_LINK ${ZM_LLD} ${ZM_LLD_FOLDER}/ld.lld SYMBOLIC)
endif()

# zm_order_start(<executable>): links the program in the start's order; nothing in other builds.
function(zm_order_start target)
  if(NOT ZM_START_ORDERED)
    return()
  endif()
  # The cold parts of functions (.text.unlikely) and the static initialisers (.text.startup) keep their own
  # groups, as GNU ld's script keeps them, instead of lying among the ordered code.
  target_link_options(${target} PRIVATE -B${ZM_LLD_FOLDER}/ -fuse-ld=lld -Wl,-z,keep-text-section-prefix
    -Wl,--symbol-ordering-file=${ZM_START_ORDER_FILE} -Wl,--no-warn-symbol-ordering)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZM_START_ORDER_FILE})
endfunction()

# zm_lean_start_library(<shared library>): in the optimised build, a library the program loads at each start
# (the engine library) is linked as the program is, for what the loader does with it: lld packs its relative
# relocations into a bitmap, the functions nothing reaches are dropped (each has its section), and the system
# archives ZM_LINK_ARCHIVES names (cmake/ZmProgramArchives.cmake) are linked in, hidden, instead of loaded and
# bound by name beside it. Other builds keep the plain link the tests and sanitizers are used to.
function(zm_lean_start_library target)
  if(NOT ZM_START_ORDERED)
    return()
  endif()
  target_link_options(${target} PRIVATE -B${ZM_LLD_FOLDER}/ -fuse-ld=lld -Wl,-z,pack-relative-relocs
    -Wl,--gc-sections)
  set_target_properties(${target} PROPERTIES ZM_LINK_ARCHIVES ON)
endfunction()
