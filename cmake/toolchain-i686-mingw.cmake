# Cross build for 32-bit Windows with mingw-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER   i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  i686-w64-mingw32-windres)
set(CMAKE_STRIP        i686-w64-mingw32-strip)
set(CMAKE_OBJDUMP      i686-w64-mingw32-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Exact IEEE single/double arithmetic: SSE2 registers, no x87, no fused multiply-add.
# The game's threads only guarantee 4-byte stack alignment.
set(BRAWLRUNE_FP_FLAGS "-msse2 -mfpmath=sse -ffp-contract=off -mstackrealign")
set(CMAKE_C_FLAGS_INIT   "${BRAWLRUNE_FP_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${BRAWLRUNE_FP_FLAGS}")

# Everything runs on a player's machine or under a bare Wine prefix: no mingw runtime DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
