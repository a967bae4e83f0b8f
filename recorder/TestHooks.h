// What a test build of the recorder lets a test set from the environment:
// the tick count's start, the session's start, a disk that fills, no right to write, a crash
// right after a new file's header. The trace build itself has none of it:
// each hook is then the plain Windows call.
#pragma once

#include <windows.h>

#include <cstdint>

namespace Recorder::Internal::TestHooks {

#ifdef BRAWLRUNE_TRACE_TEST_HOOKS
// Reads BRAWLRUNE_TEST_TICK_START (the tick count at the load),
// BRAWLRUNE_TEST_SESSION_START (the session's start, FILETIME),
// BRAWLRUNE_TEST_DISK_BYTES (the free room of the disk),
// BRAWLRUNE_TEST_NO_WRITE_RIGHT and BRAWLRUNE_TEST_CRASH_AFTER_NEW_FILE.
void Read();
DWORD Tick();
uint64_t SessionStart(uint64_t now);
// False, with Windows' answer for a folder without the right to write
// (ERROR_ACCESS_DENIED), when the test takes that right away.
bool MayCreate(DWORD& error);
// How many of `count` bytes written at `offset` fit on the disk; the rest
// is refused as a full disk refuses it.
uint32_t Fitting(HANDLE file, uint64_t offset, uint32_t count);
void Written(HANDLE file, uint64_t offset, uint32_t count);
void Truncating(HANDLE file, uint64_t to);
void NewFileBegun();
#else
inline void Read() {}
inline DWORD Tick() { return GetTickCount(); }
inline uint64_t SessionStart(uint64_t now) { return now; }
inline bool MayCreate(DWORD&) { return true; }
inline uint32_t Fitting(HANDLE, uint64_t, uint32_t count) { return count; }
inline void Written(HANDLE, uint64_t, uint32_t) {}
inline void Truncating(HANDLE, uint64_t) {}
inline void NewFileBegun() {}
#endif

}  // namespace Recorder::Internal::TestHooks
