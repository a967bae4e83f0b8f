// The plugin's own Windows reads as the trace build makes them: the module's
// import entries of GetPrivateProfileIntW and GetKeyState lead through the
// recorder to the system's functions. The code that reads is the release
// build's; only the addresses its calls go through are changed.
#include <windows.h>

#include "recorder/ImportRoute.h"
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
    if (uint8_t* at = Begin(1 + 2 * longestVarint))
        End(PutZigzag(PutVarint(PutByte(at, TraceFormat::settingsRead), text), int32_t(value)));
    return value;
}

SHORT WINAPI RecordedKeyState(int virtualKey) {
    SHORT state = systemKeyState(virtualKey);
    if (uint8_t* at = Begin(4))
        End(PutU16(PutByte(PutByte(at, TraceFormat::keyRead), uint8_t(virtualKey)),
                   uint16_t(state)));
    return state;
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
