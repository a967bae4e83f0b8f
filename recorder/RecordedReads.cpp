// The plugin's own Windows reads as the trace build makes them: the module's
// import entries of GetPrivateProfileIntW and GetKeyState lead through the
// recorder to the system's functions. The code that reads is the release
// build's; only the addresses its calls go through are changed.
#include <windows.h>

#include <cstring>

#include "recorder/Internal.h"

namespace Recorder::Internal {

namespace {

using ProfileIntFunction = UINT(WINAPI*)(LPCWSTR, LPCWSTR, INT, LPCWSTR);
using KeyStateFunction = SHORT(WINAPI*)(int);
ProfileIntFunction systemProfileInt = nullptr;
KeyStateFunction systemKeyState = nullptr;

UINT WINAPI RecordedProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR path) {
    UINT value = systemProfileInt(section, key, defaultValue, path);
    char narrow[keyCapacity];
    int length = 0;
    for (; key && key[length] && length < keyCapacity - 1; ++length)
        narrow[length] = key[length] < 0x80 ? char(key[length]) : '?';
    narrow[length] = '\0';
    NoteSetting(narrow, int32_t(value));
    uint32_t text = TextNumber(narrow);
    if (Reserve(1 + 10 + 10)) {
        PutByte(TraceFormat::settingsRead);
        PutVarint(text);
        PutZigzag(int32_t(value));
    }
    return value;
}

SHORT WINAPI RecordedKeyState(int virtualKey) {
    SHORT state = systemKeyState(virtualKey);
    if (Reserve(4)) {
        PutByte(TraceFormat::keyRead);
        PutByte(uint8_t(virtualKey));
        PutU16(uint16_t(state));
    }
    return state;
}

// Points the module's import entry of `function` from `library` at
// `replacement`; returns what it pointed at, or null.
void* RouteImport(HMODULE module, const char* library, const char* function, void* replacement) {
    auto* base = reinterpret_cast<uint8_t*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;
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
                return nullptr;
            void* original = reinterpret_cast<void*>(entries->u1.Function);
            entries->u1.Function = reinterpret_cast<uintptr_t>(replacement);
            VirtualProtect(&entries->u1.Function, sizeof entries->u1.Function, old, &old);
            return original;
        }
    }
    return nullptr;
}

}  // namespace

void RecordWindowsReads(void* module) {
    HMODULE self = static_cast<HMODULE>(module);
    systemProfileInt = reinterpret_cast<ProfileIntFunction>(
        RouteImport(self, "KERNEL32.dll", "GetPrivateProfileIntW",
                    reinterpret_cast<void*>(RecordedProfileInt)));
    systemKeyState = reinterpret_cast<KeyStateFunction>(
        RouteImport(self, "USER32.dll", "GetKeyState", reinterpret_cast<void*>(RecordedKeyState)));
}

}  // namespace Recorder::Internal
