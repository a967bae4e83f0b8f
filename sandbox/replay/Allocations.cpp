#include "sandbox/replay/Allocations.h"

#include <cstring>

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

Malloc systemMalloc;
Calloc systemCalloc;
Realloc systemRealloc;
Strdup systemStrdup;
HeapAllocFunction systemHeapAlloc;
HeapReAllocFunction systemHeapReAlloc;
VirtualAllocFunction systemVirtualAlloc;
LocalAllocFunction systemLocalAlloc;
GlobalAllocFunction systemGlobalAlloc;

void* __cdecl CountedMalloc(size_t size) { return ++count, systemMalloc(size); }
void* __cdecl CountedCalloc(size_t n, size_t size) { return ++count, systemCalloc(n, size); }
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
    auto* base = reinterpret_cast<uint8_t*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return;
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; descriptor->Name; ++descriptor) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + descriptor->Name), library) != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++entries) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD old = 0;
            if (!VirtualProtect(&entries->u1.Function, sizeof entries->u1.Function, PAGE_READWRITE,
                                &old))
                return;
            original = reinterpret_cast<Function>(entries->u1.Function);
            entries->u1.Function = reinterpret_cast<uintptr_t>(replacement);
            VirtualProtect(&entries->u1.Function, sizeof entries->u1.Function, old, &old);
            return;
        }
    }
}

}  // namespace

void CountAllocations(HMODULE module) {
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

uint64_t Allocations() { return count; }

}  // namespace Replay
