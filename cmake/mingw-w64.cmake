# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, for
# std::thread), tests run under wine64. The runtime is linked statically, so
# pelnor-service.exe runs on a machine with nothing installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Libraries and headers come from the mingw sysroot only; the build's own
# tools from the host. The host's header-only libraries (Boost,
# nlohmann-json) are added by cmake/host_headers.cmake, one folder each.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Beast's templates make more sections than the default object format holds.
# GCC 12 warns of overlapping copies inside std::string that cannot happen
# (its bug 105651), at -O2 and above.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj -Wno-restrict")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs every test program under Wine, with Wine's debugger off: a
# program that crashes then ends with a failing status instead of 0.
find_program(PELNOR_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PELNOR_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDLLOVERRIDES=winedbg.exe=d ${PELNOR_WINE64})
endif()
