# Cross build for 32-bit Windows with mingw-w64 GCC (posix thread model), on
# Linux. The compiler may be named with or without the -posix suffix; the
# suffixed one is taken when both are there. The floating-point and static
# runtime options are not set here: every target of the tree carries its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

include("${CMAKE_CURRENT_LIST_DIR}/mingw-i686-gcc.cmake")
set(CMAKE_C_COMPILER   "${BRAWLRUNE_MINGW_GCC}")
set(CMAKE_CXX_COMPILER "${BRAWLRUNE_MINGW_GXX}")
set(CMAKE_RC_COMPILER  i686-w64-mingw32-windres)
set(CMAKE_STRIP        i686-w64-mingw32-strip)
set(CMAKE_OBJDUMP      i686-w64-mingw32-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
