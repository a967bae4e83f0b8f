# Finds the mingw-w64 GCC for 32-bit Windows: BRAWLRUNE_MINGW_GXX and
# BRAWLRUNE_MINGW_GCC, the -posix names first, then the plain ones.
find_program(BRAWLRUNE_MINGW_GXX NAMES i686-w64-mingw32-g++-posix i686-w64-mingw32-g++
             DOC "mingw-w64 C++ compiler for 32-bit Windows")
if(NOT BRAWLRUNE_MINGW_GXX)
    message(FATAL_ERROR "No i686-w64-mingw32-g++-posix or i686-w64-mingw32-g++ on the PATH: "
                        "install mingw-w64 for 32-bit Windows (Debian: g++-mingw-w64-i686-posix)")
endif()
string(REGEX REPLACE "g\\+\\+(-posix)?$" "gcc\\1" _brawlrune_gcc "${BRAWLRUNE_MINGW_GXX}")
set(BRAWLRUNE_MINGW_GCC "${_brawlrune_gcc}" CACHE FILEPATH "mingw-w64 C compiler for 32-bit Windows")
unset(_brawlrune_gcc)
