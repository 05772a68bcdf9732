# Cross build for 64-bit Windows with the mingw-w64 compilers (Debian: g++-mingw-w64-x86-64).
#
#   cmake -S . -B build-win --toolchain cmake/mingw-w64-x86_64.cmake && cmake --build build-win
#
# The programs are linked statically, so the .exe files need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLLs at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The unit tests and benchmarks need GoogleTest and Google Benchmark built for Windows, which
# Debian does not ship; the Windows build is checked end to end under Wine instead
# (tests/windows/). Either can still be turned on from the command line.
set(RANGE_TESTS OFF CACHE BOOL "Build the tests")
set(RANGE_BENCH OFF CACHE BOOL "Build the benchmarks")
