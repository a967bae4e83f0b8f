/*
 * Redirects one import of the running executable. The constructor walks the import table in memory
 * to the slot holding the function's address, keeps that address and writes the replacement over
 * it; the destructor writes the kept address back. Two patches of the same slot must end in
 * reverse order of their making, since the later one keeps the earlier one's replacement as its
 * original.
 */
#include "tests/support/ImportPatch.h"

#include <windows.h>

#include <cstring>

namespace TestSupport {

namespace {

template <class T>
T* At(BYTE* image, DWORD offset) {
    return reinterpret_cast<T*>(image + offset);
}

void** FindSlot(const char* library, const char* function) {
    BYTE* image = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(image);
    auto* nt = At<IMAGE_NT_HEADERS>(image, DWORD(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(image, imports.VirtualAddress); entry->Name;
         ++entry) {
        if (lstrcmpiA(At<char>(image, entry->Name), library) != 0) continue;
        // The loader has overwritten the second array with addresses, so names are read from the
        // first; entry n of both belongs to the same function.
        auto* names = At<IMAGE_THUNK_DATA>(image, entry->OriginalFirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA>(image, entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = At<IMAGE_IMPORT_BY_NAME>(image, DWORD(names->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void Write(void** slot, void* value) {
    DWORD was = 0;
    // The page of the slot may be read-only, where a plain store would fault.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, was, &was);
}

}  // namespace

ImportPatch::ImportPatch(const char* library, const char* function, void* replacement)
    : slot(FindSlot(library, function)) {
    if (!slot) return;
    real = *slot;
    Write(slot, replacement);
}

ImportPatch::~ImportPatch() {
    if (slot) Write(slot, real);
}

}  // namespace TestSupport
