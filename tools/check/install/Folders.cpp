/*
 * Takes paths apart as plain text and asks Windows what stands at them. The folder functions rely
 * on the trailing backslash, which FolderOf leaves on, so their results can be passed on to one
 * another.
 */
#include "tools/check/install/Folders.h"

#include <windows.h>

namespace Check {

std::wstring FolderOf(const std::wstring& path) {
    size_t backslash = path.rfind(L'\\');
    return backslash == std::wstring::npos ? L"" : path.substr(0, backslash + 1);
}

// "C:\Games\" gives "C:\", and "C:\" gives an empty text, which ends a loop that walks upwards.
std::wstring FolderAbove(const std::wstring& folder) {
    if (folder.size() < 2) return L"";
    return FolderOf(folder.substr(0, folder.size() - 1));
}

std::wstring FolderName(const std::wstring& folder) {
    if (folder.size() < 2) return L"";
    size_t end = folder.size() - 1;
    // The search starts before the trailing backslash: in "C:\Games\" it finds the one at 2, and
    // the name is the 5 characters from 3.
    size_t backslash = folder.rfind(L'\\', end - 1);
    return backslash == std::wstring::npos ? folder.substr(0, end)
                                           : folder.substr(backslash + 1, end - backslash - 1);
}

std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring LongPathForm(const std::wstring& path) {
    if (path.size() < MAX_PATH || path.rfind(L"\\\\?\\", 0) == 0) return path;
    // "\\server\share" becomes "\\?\UNC\server\share"; a relative path falls through unchanged.
    if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() > 2 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    return path;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool IsFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace Check
