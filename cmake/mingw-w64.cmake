# Cross build for Windows x86-64 with Debian's mingw-w64 toolchain:
#   cmake --preset windows-cross   (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
# Programs built here run on Windows, or on this machine under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENMAR_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix-threads flavour: std::thread (the line programs of an ELF run are
# decoded on a second thread) needs it.
find_program(CMAKE_CXX_COMPILER NAMES ${QUENMAR_MINGW_TRIPLET}-g++-posix ${QUENMAR_MINGW_TRIPLET}-g++
             REQUIRED)
# GoogleTest's own build enables C as well.
find_program(CMAKE_C_COMPILER NAMES ${QUENMAR_MINGW_TRIPLET}-gcc-posix ${QUENMAR_MINGW_TRIPLET}-gcc
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QUENMAR_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUENMAR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Quenmar.exe is installed on its own: link the compiler's run-time libraries
# (libstdc++, libgcc, winpthread) in rather than shipping their DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The test suite: GoogleTest built from Debian's sources (package googletest),
# tests listed when ctest runs rather than at build time, so building needs no
# Wine; ctest starts the Windows programs through Wine when it is there, and
# the tests reach this machine's files through Wine's drive "Z:".
set(QUENMAR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "Build GoogleTest from this source tree")
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
find_program(QUENMAR_WINE NAMES wine64 wine)
if(QUENMAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENMAR_WINE})
  set(QUENMAR_TEST_PATH_PREFIX "Z:" CACHE STRING "Put before the absolute paths the tests are given")
endif()
