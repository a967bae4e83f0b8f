// Integer settings from an INI file that lies beside the plugin library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The key's integer from the section of the file at `path`, or defaultValue
// when the file, the section or the key is absent: ReadIniInt's read once it
// has the path, for a tool that reads a file where it stands.
int32_t ReadIniIntAt(const wchar_t* path, const char* section, const char* key,
                     int32_t defaultValue);

// Writes into path the directory part of modulePath (everything up to and
// including its last backslash; nothing when it has none) followed by
// fileName. Returns false when the result and its terminating NUL do not fit
// pathSize characters; path is then an empty text (untouched if pathSize is 0).
bool BuildPathBeside(const wchar_t* modulePath, const char* fileName, wchar_t* path,
                     size_t pathSize);

// Of ReadIniInt and ReadIniIntAt.
namespace IniFileDetail {

// Section and key names are the rules' own, in plain ASCII.
constexpr size_t nameCapacity = 128;

// Copies the ASCII text into out[at..] with its NUL. False when it does not fit.
inline bool CopyWidened(const char* text, wchar_t* out, size_t at, size_t capacity) {
    size_t length = std::strlen(text);
    if (at + length >= capacity) return false;
    for (size_t i = 0; i <= length; ++i)
        out[at + i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return true;
}

}  // namespace IniFileDetail
