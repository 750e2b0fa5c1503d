# The system's C++ libraries that only the program's own code uses (protobuf, boost's serialization and thread,
# re2) cost each start more than their share: the dynamic loader maps each of them and binds some 3,000 of their
# symbols one by one, about 2 ms before main. A target that sets ZM_LINK_ARCHIVES (the program) links their
# archives into itself instead, so that the link binds them once; every other target (tests, tools) keeps the
# shared libraries, which keeps those programs small. SQLite is the engine library's alike: its shared library
# calls even its own functions through some 1,200 slots the loader binds by name, most of that library's load.
#   zm::protobuf zm::boost_serialization zm::boost_wserialization zm::boost_thread zm::re2 zm::sqlite3

find_package(Protobuf 3.21 REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS serialization wserialization thread atomic)
find_package(ZLIB REQUIRED)
pkg_check_modules(ZM_ARCHIVES_RE2 REQUIRED IMPORTED_TARGET GLOBAL re2)
pkg_check_modules(ZM_ARCHIVES_SQLITE3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)

# zm_program_archive(<name> <shared library target> <archive file name> [<what the archive needs>...])
function(zm_program_archive name shared archive)
  find_library(ZM_ARCHIVE_${archive} NAMES ${archive} REQUIRED)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(archived "$<BOOL:$<TARGET_PROPERTY:ZM_LINK_ARCHIVES>>")
  set(needs "")
  foreach(need IN LISTS ARGN)
    list(APPEND needs "$<${archived}:${need}>")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES
    "$<IF:${archived},${ZM_ARCHIVE_${archive}},${shared}>;${needs}")
endfunction()

zm_program_archive(zm::protobuf protobuf::libprotobuf libprotobuf.a ZLIB::ZLIB Threads::Threads)
zm_program_archive(zm::boost_serialization Boost::serialization libboost_serialization.a)
zm_program_archive(zm::boost_wserialization Boost::wserialization libboost_wserialization.a
  zm::boost_serialization)
zm_program_archive(zm::boost_atomic Boost::atomic libboost_atomic.a)
zm_program_archive(zm::boost_thread Boost::thread libboost_thread.a zm::boost_atomic Threads::Threads)
zm_program_archive(zm::re2 PkgConfig::ZM_ARCHIVES_RE2 libre2.a Threads::Threads)
zm_program_archive(zm::sqlite3 PkgConfig::ZM_ARCHIVES_SQLITE3 libsqlite3.a ZLIB::ZLIB m ${CMAKE_DL_LIBS}
  Threads::Threads)
