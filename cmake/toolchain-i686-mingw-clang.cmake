# Cross build for 32-bit Windows with clang, on Linux: clang compiles for
# i686-w64-mingw32 against the mingw-w64 headers and GCC's libstdc++ headers,
# and the mingw-w64 GCC links, with the same runtime libraries as the GCC build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

include("${CMAKE_CURRENT_LIST_DIR}/mingw-i686-gcc.cmake")
find_program(BRAWLRUNE_CLANG NAMES clang-14 clang DOC "clang C compiler")
find_program(BRAWLRUNE_CLANGXX NAMES clang++-14 clang++ DOC "clang C++ compiler")
if(NOT BRAWLRUNE_CLANG OR NOT BRAWLRUNE_CLANGXX)
    message(FATAL_ERROR "No clang and clang++ on the PATH (Debian: clang)")
endif()
set(CMAKE_C_COMPILER   "${BRAWLRUNE_CLANG}")
set(CMAKE_CXX_COMPILER "${BRAWLRUNE_CLANGXX}")
set(CMAKE_C_COMPILER_TARGET   i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_RC_COMPILER  i686-w64-mingw32-windres)
set(CMAKE_AR           i686-w64-mingw32-ar)
set(CMAKE_RANLIB       i686-w64-mingw32-ranlib)
set(CMAKE_STRIP        i686-w64-mingw32-strip)
set(CMAKE_OBJDUMP      i686-w64-mingw32-objdump)
set(CMAKE_OBJCOPY      i686-w64-mingw32-objcopy)

# The mingw-w64 headers and libraries; for compiling only, so that clang does
# not fall back on the build machine's /usr/include.
set(CMAKE_SYSROOT_COMPILE /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC's C++ library headers, from the folder of its libgcc (clang does not
# find a GCC whose version folder is named like "12-posix").
execute_process(COMMAND "${BRAWLRUNE_MINGW_GXX}" -print-libgcc-file-name
                OUTPUT_VARIABLE _brawlrune_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_brawlrune_gcc_dir "${_brawlrune_libgcc}" DIRECTORY)
if(NOT EXISTS "${_brawlrune_gcc_dir}/include/c++")
    message(FATAL_ERROR "No C++ library headers in ${_brawlrune_gcc_dir}/include/c++")
endif()
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    "${_brawlrune_gcc_dir}/include/c++"
    "${_brawlrune_gcc_dir}/include/c++/i686-w64-mingw32"
    "${_brawlrune_gcc_dir}/include/c++/backward")
unset(_brawlrune_libgcc)
unset(_brawlrune_gcc_dir)

set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/link-with-mingw-gcc.cmake")
