# SQLite for the Windows cross build, which has no library of it: a static
# library from the amalgamation scripts/install-deps makes out of Debian's
# own source package (pinned and checked there), built with the options the
# history store needs and nothing it does not. It stands in for the host's
# SQLite::SQLite3.
set(PELNOR_SQLITE_DIR ${PROJECT_SOURCE_DIR}/build/deps/sqlite3
    CACHE PATH "The folder of sqlite3.c and sqlite3.h (made by scripts/install-deps)")
if(NOT EXISTS ${PELNOR_SQLITE_DIR}/sqlite3.c OR NOT EXISTS ${PELNOR_SQLITE_DIR}/sqlite3.h)
  message(FATAL_ERROR "${PELNOR_SQLITE_DIR}/sqlite3.c is missing: run scripts/install-deps (make windows does)")
endif()

add_library(sqlite3 STATIC ${PELNOR_SQLITE_DIR}/sqlite3.c)
target_include_directories(sqlite3 SYSTEM PUBLIC ${PELNOR_SQLITE_DIR})
# Serialized connections (the store writes on its own thread and reads on
# the caller's); no extensions loaded from files; strings only in single
# quotes.
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
# Its own code: the tree's warnings are not its concern.
target_compile_options(sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS sqlite3)
