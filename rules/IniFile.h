// Integer settings from an INI file that lies beside the plugin library.
#pragma once

#include <cstddef>
#include <cstdint>

// The key's integer from the section of fileName in the plugin library's
// directory, or defaultValue when the file, the section or the key is absent,
// and also when the library's path cannot be known in full.
int32_t ReadIniInt(const char* fileName, const char* section, const char* key,
                   int32_t defaultValue);

// Writes into path the directory part of modulePath (everything up to and
// including its last backslash; nothing when it has none) followed by
// fileName. Returns false when the result and its terminating NUL do not fit
// pathSize characters; path is then an empty text (untouched if pathSize is 0).
bool BuildPathBeside(const char* modulePath, const char* fileName, char* path,
                     size_t pathSize);
