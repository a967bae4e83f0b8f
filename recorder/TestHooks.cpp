// The test build's hooks (see TestHooks.h); empty in the trace build.
#include "recorder/TestHooks.h"

#ifdef BRAWLRUNE_TRACE_TEST_HOOKS

#include <cwchar>

namespace Recorder::Internal::TestHooks {

namespace {

// Zero leaves Tick() at the system's own count.
DWORD tickShift = 0;
uint64_t sessionStart = 0;
bool refuseCreate = false;
bool diskLimited = false;
uint64_t diskFree = 0;
bool crashAfterNewFile = false;

// False when the variable is unset, empty or has 32 characters or more; `value` then keeps what it
// held.
bool Variable(const wchar_t* name, uint64_t& value) {
    wchar_t text[32];
    DWORD length = GetEnvironmentVariableW(name, text, 32);
    if (length == 0 || length >= 32) return false;
    value = std::wcstoull(text, nullptr, 10);
    return true;
}

uint64_t SizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? uint64_t(size.QuadPart) : 0;
}

}  // namespace

void Read() {
    uint64_t value = 0;
    // The difference may wrap, and Tick() wraps it back: a start of 4294967000 read at count 5000
    // gives a shift of 4294962000, and Tick() passes zero 296 ms later.
    if (Variable(L"BRAWLRUNE_TEST_TICK_START", value)) tickShift = DWORD(value) - GetTickCount();
    if (!Variable(L"BRAWLRUNE_TEST_SESSION_START", sessionStart)) sessionStart = 0;
    diskLimited = Variable(L"BRAWLRUNE_TEST_DISK_BYTES", diskFree);
    refuseCreate = Variable(L"BRAWLRUNE_TEST_NO_WRITE_RIGHT", value) && value != 0;
    crashAfterNewFile = Variable(L"BRAWLRUNE_TEST_CRASH_AFTER_NEW_FILE", value) && value != 0;
}

DWORD Tick() { return GetTickCount() + tickShift; }

uint64_t SessionStart(uint64_t now) { return sessionStart != 0 ? sessionStart : now; }

bool MayCreate(DWORD& error) {
    if (!refuseCreate) return true;
    error = ERROR_ACCESS_DENIED;
    return false;
}

uint32_t Fitting(HANDLE file, uint64_t offset, uint32_t count) {
    if (!diskLimited) return count;
    uint64_t size = SizeOf(file);
    uint64_t growth = offset + count > size ? offset + count - size : 0;
    // With 100 bytes in the file and 5 free, 30 bytes at offset 90 grow it by 20; 15 of those find
    // no room, so 15 fit: 10 overwritten and 5 new.
    return growth <= diskFree ? count : uint32_t(count - (growth - diskFree));
}

void Written(HANDLE file, uint64_t offset, uint32_t count) {
    uint64_t size = SizeOf(file);
    if (diskLimited && offset + count > size) diskFree -= offset + count - size;
}

// Called before the cut, since the bytes given back are counted from the size the file still has.
void Truncating(HANDLE file, uint64_t to) {
    uint64_t size = SizeOf(file);
    if (diskLimited && size > to) diskFree += size - to;
}

void NewFileBegun() {
    // Ends the process at once, with no destructors or exit handlers run.
    if (crashAfterNewFile) TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace Recorder::Internal::TestHooks

#endif
