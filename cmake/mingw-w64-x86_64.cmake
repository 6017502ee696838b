# Cross-builds for 64-bit Windows with Debian's mingw-w64, posix thread model
# (g++-mingw-w64-x86-64-posix: std::thread and <mutex> need it):
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# A Windows Qt's qt-cmake chains it: qt-cmake -DQT_CHAINLOAD_TOOLCHAIN_FILE=<this file> ...
# so it only adds to the search roots (Qt's toolchain adds its own prefix) and CMake may read it
# more than once.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELVO_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVO_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVO_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVO_MINGW_TARGET}-windres)

# Headers, libraries and packages of the target only; programs (code generators, host tools)
# of the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KELVO_MINGW_TARGET})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked into every .exe, so that it runs without the
# compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
