# Helpers every library, test program, fuzz target and benchmark of the project is declared with.

set(ZM_WARNINGS -Wall -Wextra -Werror -Wold-style-cast -Wnon-virtual-dtor)
# clang checks the lock annotations (ZM_REQUIRES, ZM_GUARDED_BY) of our code; other compilers ignore them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND ZM_WARNINGS -Wthread-safety)
endif()
# g++ 12 reports false -Wrestrict/-Warray-bounds/-Wstringop-overflow/-Wstringop-overread hits inside
# libstdc++'s inlined string and vector code, and false -Wmaybe-uninitialized ones through std::optional, once
# optimising (GCC bugs 105329, 105651, 107138, 105562); the Debug build keeps them on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZM_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
       -Wno-stringop-overread -Wno-maybe-uninitialized>)
endif()

# Adds each immediate subfolder of <folder> that has a CMakeLists.txt, in name order.
function(zm_add_subdirectories folder)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The floors the program's libraries stand on, lowest first; a library links, and includes the headers of, its
# own floor and those below only (the include check holds it to that, and `make layers` prints them).
#   base         no window: the utilities, the engine and its interfaces, the subsystems' leaf interfaces
#   framework    the HTML window framework, the tray and popup core it drives, and the small dialogs on it
#   shared       shared behaviours and controls, the content windows, and the application's base services
#   subsystems   the pages, the settings adapters and behaviours, the subsystems' windows and the toasters
#   alerts       the alerts and their dialogs
#   application  the application object
set(ZM_FLOORS base framework shared subsystems alerts application)

function(zm_warnings target)
  target_compile_options(${target} PRIVATE ${ZM_WARNINGS})
endfunction()

# zm_library(<name> [FLOOR <floor>] [INCLUDE <dir>] [EXCLUDE <regex>] [SOURCES <files>...]
#            [HEADERS <files>...] [DEPS <public libs>...] [PRIVATE_DEPS <libs>...])
# FLOOR: one of ZM_FLOORS; every library of src/ stands on one.
# Sources: every .cpp under the calling folder except those under tests/, fuzz/ and bench/, and those whose
# path relative to the folder matches EXCLUDE (a subfolder that is a library of its own); or only SOURCES,
# for a library that shares its folder with others.
# Headers: the folder's include/ when it has one, else the folder given by INCLUDE. HEADERS are the ones the
# library claims in a folder it shares (the include check counts them as its own).
function(zm_library name)
  cmake_parse_arguments(ARG "" "FLOOR;INCLUDE;EXCLUDE" "SOURCES;HEADERS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
    list(FILTER sources EXCLUDE REGEX "(^|/)(tests|fuzz|bench)/")
  endif()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${sources})
  if(ARG_HEADERS)
    target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${ARG_INCLUDE} FILES ${ARG_HEADERS})
  endif()
  if(ARG_INCLUDE)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
  elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  zm_warnings(${name})
  zm_floor(${name} "${ARG_FLOOR}")
endfunction()

# zm_floor(<library> <floor>): the floor of a library zm_library does not declare (an interface library of
# headers); zm_library's FLOOR comes here too.
function(zm_floor name floor)
  if(floor)
    if(NOT floor IN_LIST ZM_FLOORS)
      message(FATAL_ERROR "${name}: FLOOR ${floor} is none of ZM_FLOORS (${ZM_FLOORS})")
    endif()
    set_target_properties(${name} PROPERTIES ZM_FLOOR ${floor})
  elseif(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/src/")
    message(FATAL_ERROR "${name}: a library of src/ names its FLOOR, one of ${ZM_FLOORS}")
  endif()
endfunction()

# zm_tests(<library> [LABEL unit|integration|e2e|gui] [DEPS <libs>...])
# One GoogleTest program, <library>_tests, from every .cpp under the calling folder's tests/.
# Its tests keep the browser layer's in-process runtime (ZM_BROWSER=fake); one that wants Chromium says so itself.
function(zm_tests library)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  add_executable(${library}_tests ${sources})
  target_link_libraries(${library}_tests PRIVATE ${library} ${ARG_DEPS} zm_test_support GTest::gmock GTest::gtest_main)
  target_include_directories(${library}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  zm_warnings(${library}_tests)
  gtest_discover_tests(${library}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 120 ENVIRONMENT ZM_BROWSER=fake)
endfunction()

# zm_fuzzer(<name> SOURCE <file> DEPS <libs>... [SEEDS <folder>])
# With ZM_FUZZ (clang) a libFuzzer program for long runs by hand; otherwise a program that replays the
# seeds and a few thousand deterministic mutations of them, run by ctest under the label "fuzz".
function(zm_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;SEEDS" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE} ${ZM_SANITIZER_SUPPRESSIONS})
  set_property(GLOBAL APPEND PROPERTY ZM_FUZZERS ${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  zm_warnings(${name})
  if(ZM_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE zm_fuzz_driver)
    set(seeds "")
    if(ARG_SEEDS)
      set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${seeds})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
    # Under the race checker a mutation costs many times more and the biggest targets would run out of time;
    # their mutations are for the address checker, and a tenth of them still exercises what runs on threads.
    if(ZM_SANITIZE STREQUAL "thread")
      set_tests_properties(${name} PROPERTIES ENVIRONMENT ZM_FUZZ_RUNS=500)
    endif()
  endif()
endfunction()

# The target "fuzzers", which builds every fuzz target and what they link and nothing else; call it once every
# fuzz target is declared.
function(zm_add_fuzzers_target)
  get_property(fuzzers GLOBAL PROPERTY ZM_FUZZERS)
  add_custom_target(fuzzers)
  add_dependencies(fuzzers ${fuzzers})
endfunction()

# zm_benchmark(<name> SOURCES <files>... DEPS <libs>...)
function(zm_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zm_bench_support benchmark::benchmark)
  zm_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
endfunction()
