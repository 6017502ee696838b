# Debian packages SQLite for Linux only. A Windows build compiles the amalgamation made from
# Debian's own source of it (scripts/fetch-sqlite-source.sh) with the same toolchain, as a
# static library under the name of CMake's FindSQLite3 target.
set(KELVO_SQLITE_SOURCE "" CACHE PATH
    "Folder with sqlite3.c and sqlite3.h made from Debian's source (scripts/fetch-sqlite-source.sh)")
if(NOT EXISTS "${KELVO_SQLITE_SOURCE}/sqlite3.c")
    message(FATAL_ERROR "KELVO_SQLITE_SOURCE does not hold sqlite3.c: pass "
                        "-DKELVO_SQLITE_SOURCE=$(scripts/fetch-sqlite-source.sh | tail -n 1)")
endif()
if(NOT TARGET SQLite::SQLite3)
    add_library(kelvo_sqlite3 STATIC ${KELVO_SQLITE_SOURCE}/sqlite3.c)
    # Its own code keeps its own warnings out of ours; the options as Debian builds it, less
    # what a program that only keeps records does not need.
    target_include_directories(kelvo_sqlite3 SYSTEM PUBLIC ${KELVO_SQLITE_SOURCE})
    target_compile_definitions(kelvo_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
                                                     SQLITE_DEFAULT_FOREIGN_KEYS=1)
    add_library(SQLite::SQLite3 ALIAS kelvo_sqlite3)
endif()
