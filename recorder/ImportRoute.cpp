/*
 * Redirects one named import of a loaded module by walking its PE headers in memory and
 * overwriting the address its calls go through.
 */
#include "recorder/ImportRoute.h"

#include <cstdint>
#include <cstring>

namespace Recorder {

void* RouteImport(HMODULE module, const char* library, const char* function, void* replacement) {
    auto* base = reinterpret_cast<uint8_t*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    // Offsets in the headers count from the load address, hence the `base +` at each step.
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    // A descriptor with a zero Name ends the table. Library names are compared without regard to
    // case, function names exactly.
    for (; descriptor->Name; ++descriptor) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + descriptor->Name), library) != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        // The two arrays run in parallel: names[n] identifies the function whose resolved address
        // is in entries[n].
        for (; names->u1.AddressOfData; ++names, ++entries) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD old = 0;
            // The entry may lie in a read-only page, so it is made writable for the store and then
            // given its old protection back.
            if (!VirtualProtect(&entries->u1.Function, sizeof entries->u1.Function, PAGE_READWRITE,
                                &old))
                return nullptr;
            // Read before the overwrite, so the caller can still reach the former target.
            void* original = reinterpret_cast<void*>(entries->u1.Function);
            entries->u1.Function = reinterpret_cast<uintptr_t>(replacement);
            VirtualProtect(&entries->u1.Function, sizeof entries->u1.Function, old, &old);
            return original;
        }
    }
    return nullptr;
}

}  // namespace Recorder
