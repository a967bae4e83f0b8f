/*
 * Forwards a few Windows calls, converting their results to fixed-width types.
 */
#include "platform/Platform.h"

#include "platform/ModuleHandle.h"

namespace Platform {

uint32_t ModuleFileName(wchar_t* buffer, uint32_t capacity) {
    return GetModuleFileNameW(moduleHandle, buffer, capacity);
}

int32_t ProfileInt(const wchar_t* section, const wchar_t* key, int32_t defaultValue,
                   const wchar_t* path) {
    // The Windows call returns an unsigned UINT; the cast gives a negative default such as -1 back
    // as -1.
    return static_cast<int32_t>(GetPrivateProfileIntW(section, key, defaultValue, path));
}

// Without the cast a SHORT with bit 15 set would widen to a negative number; 0x8000 stays 32768.
uint16_t KeyState(int virtualKey) { return static_cast<uint16_t>(GetKeyState(virtualKey)); }

void DebugOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace Platform
