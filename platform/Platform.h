// What the game rules need of Windows, and nothing more: the rules include
// no Windows header of their own.
#pragma once

#include <cstdint>

namespace Platform {

// GetModuleFileNameW for the module that moduleHandle names: the number of
// characters written without the NUL, `capacity` when the path was cut off,
// 0 on failure.
uint32_t ModuleFileName(wchar_t* buffer, uint32_t capacity);

// GetPrivateProfileIntW: the integer of the key in that section of the file
// at `path`, or defaultValue when the file, the section or the key is absent.
int32_t ProfileInt(const wchar_t* section, const wchar_t* key, int32_t defaultValue,
                   const wchar_t* path);

// GetKeyState: bit 15 is set while the key is down, bit 0 is its toggle.
uint16_t KeyState(int virtualKey);

// OutputDebugStringA.
void DebugOutput(const char* text);

}  // namespace Platform
