// Where the Windows loader finds a library named by an import or a forwarder
// in the game's process: the system's own (API sets, known libraries), then
// the application's folder (the game folder), the system folders, the
// Windows folder and the folders of PATH.
#pragma once

#include <string>

namespace Check {

struct FoundLibrary {
    bool found = false;
    bool system = false;  // the system's own: trusted, only its exports are read
    // For an API set, the file of the library that hosts it; empty where the
    // system names none.
    std::wstring path;
};

// `name` as the loader takes it: ".dll" added where it has no extension.
std::wstring LibraryFileName(const std::wstring& name);

FoundLibrary FindLibrary(const std::wstring& name, const std::wstring& gameFolder);

// Whether the name is an API set's (api-ms-win-..., ext-ms-...).
bool IsApiSet(const std::wstring& file);

// What to install for a library that is not on this machine (one sentence).
std::wstring InstallAdvice(const std::wstring& file);

// ASCII letters in lower case: how the loader compares library names.
std::wstring LowerCase(std::wstring text);

}  // namespace Check
