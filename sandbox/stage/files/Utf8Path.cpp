/*
 * Opens files by UTF-8 path and finds the running program's folder, both through the wide Windows
 * functions.
 */
#include "sandbox/stage/files/Utf8Path.h"

#include <windows.h>

namespace Stage {

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(Utf16(path).c_str(), Utf16(mode).c_str());
}

std::string ProgramFolder() {
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    // A length equal to the buffer's size means the path was cut.
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    size_t separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? std::string() : Utf8(path.substr(0, separator + 1));
}

}  // namespace Stage
