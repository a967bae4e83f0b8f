/*
 * Counts a module's allocation calls by putting a small counting function in front of each import
 * and then calling the function that was there before. All of them share one counter, which is set
 * to zero when the routing starts and is read at any time afterwards. Calls are counted, not bytes
 * or live blocks, and frees do not lower the number.
 */
#include "sandbox/replay/Allocations.h"

#include "recorder/ImportRoute.h"

namespace Replay {

namespace {

uint64_t count = 0;

using Malloc = void*(__cdecl*)(size_t);
using Calloc = void*(__cdecl*)(size_t, size_t);
using Realloc = void*(__cdecl*)(void*, size_t);
using Strdup = char*(__cdecl*)(const char*);
using HeapAllocFunction = LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T);
using HeapReAllocFunction = LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T);
using VirtualAllocFunction = LPVOID(WINAPI*)(LPVOID, SIZE_T, DWORD, DWORD);
using LocalAllocFunction = HLOCAL(WINAPI*)(UINT, SIZE_T);
using GlobalAllocFunction = HGLOBAL(WINAPI*)(UINT, SIZE_T);

// Each pointer is filled when its import is routed. The types must keep the exact calling
// convention, since __cdecl and WINAPI differ on 32-bit Windows in who clears the stack.
Malloc systemMalloc;
Calloc systemCalloc;
Realloc systemRealloc;
Strdup systemStrdup;
HeapAllocFunction systemHeapAlloc;
HeapReAllocFunction systemHeapReAlloc;
VirtualAllocFunction systemVirtualAlloc;
LocalAllocFunction systemLocalAlloc;
GlobalAllocFunction systemGlobalAlloc;

// The count rises before the call, here and in the functions below, so a request that fails is
// counted as well.
void* __cdecl CountedMalloc(size_t size) { return ++count, systemMalloc(size); }
void* __cdecl CountedCalloc(size_t n, size_t size) { return ++count, systemCalloc(n, size); }
// Every call counts as one, whether it grows, shrinks or moves the block.
void* __cdecl CountedRealloc(void* block, size_t size) {
    return ++count, systemRealloc(block, size);
}
char* __cdecl CountedStrdup(const char* text) { return ++count, systemStrdup(text); }
LPVOID WINAPI CountedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    return ++count, systemHeapAlloc(heap, flags, size);
}
LPVOID WINAPI CountedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
    return ++count, systemHeapReAlloc(heap, flags, block, size);
}
// Reserving a range and then committing it in a second call counts as two.
LPVOID WINAPI CountedVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
    return ++count, systemVirtualAlloc(address, size, type, protect);
}
HLOCAL WINAPI CountedLocalAlloc(UINT flags, SIZE_T size) {
    return ++count, systemLocalAlloc(flags, size);
}
HGLOBAL WINAPI CountedGlobalAlloc(UINT flags, SIZE_T size) {
    return ++count, systemGlobalAlloc(flags, size);
}

// Points the module's import entry of `function` from `library` at
// `replacement`, keeping what it pointed at in `original`.
template <typename Function>
void Route(HMODULE module, const char* library, const char* function, Function replacement,
           Function& original) {
    void* was =
        Recorder::RouteImport(module, library, function, reinterpret_cast<void*>(replacement));
    // Null leaves the saved pointer as it was. `Function` is deduced from both the counter and the
    // saved pointer, so pairing CountedMalloc with systemCalloc does not compile. HLOCAL and
    // HGLOBAL are the same type, though, so a mix-up of the last two would go unnoticed.
    if (was) original = reinterpret_cast<Function>(was);
}

}  // namespace

void CountAllocations(HMODULE module) {
    // Reset ahead of the null check, so that without a module the count reads 0 and not an earlier
    // run's total.
    count = 0;
    if (!module) return;
    Route(module, "msvcrt.dll", "malloc", CountedMalloc, systemMalloc);
    Route(module, "msvcrt.dll", "calloc", CountedCalloc, systemCalloc);
    Route(module, "msvcrt.dll", "realloc", CountedRealloc, systemRealloc);
    Route(module, "msvcrt.dll", "_strdup", CountedStrdup, systemStrdup);
    Route(module, "KERNEL32.dll", "HeapAlloc", CountedHeapAlloc, systemHeapAlloc);
    Route(module, "KERNEL32.dll", "HeapReAlloc", CountedHeapReAlloc, systemHeapReAlloc);
    Route(module, "KERNEL32.dll", "VirtualAlloc", CountedVirtualAlloc, systemVirtualAlloc);
    Route(module, "KERNEL32.dll", "LocalAlloc", CountedLocalAlloc, systemLocalAlloc);
    Route(module, "KERNEL32.dll", "GlobalAlloc", CountedGlobalAlloc, systemGlobalAlloc);
}

// The number only grows between two routings, so the cost of a step is the difference of two
// readings: 120 before and 123 after means three allocations.
uint64_t Allocations() { return count; }

}  // namespace Replay
