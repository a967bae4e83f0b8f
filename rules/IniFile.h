// Integer settings from an INI file that lies beside the plugin library.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the library's path, terminating NUL included; a path that needs
// more is never read cut off.
constexpr uint32_t modulePathCapacity = 260;

// The key's integer from the section of fileName in the plugin library's
// directory, or defaultValue when the file, the section or the key is absent,
// and also when the library's path does not fit modulePathCapacity.
// The path is worked on in wide characters, so that a folder of any name is
// found as it is.
int32_t ReadIniInt(const char* fileName, const char* section, const char* key,
                   int32_t defaultValue);

// Writes into path the directory part of modulePath (everything up to and
// including its last backslash; nothing when it has none) followed by
// fileName. Returns false when the result and its terminating NUL do not fit
// pathSize characters; path is then an empty text (untouched if pathSize is 0).
bool BuildPathBeside(const wchar_t* modulePath, const char* fileName, wchar_t* path,
                     size_t pathSize);
