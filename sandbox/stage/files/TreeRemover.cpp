/*
 * Empties a folder depth first, then removes it, since Windows removes only empty folders. The
 * name must end in a separator, because entry names are appended directly. A failure inside shows
 * only through the last removal, which fails while anything is left.
 */
#include "sandbox/stage/files/TreeRemover.h"

#include <windows.h>

#include "platform/Handles.h"

namespace Stage {

bool RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    if (Platform::FindHandle find(FindFirstFileW((folder + L"*").c_str(), &entry)); find) {
        do {
            std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(path.c_str(),
                                   entry.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
            // A link to a folder is removed itself, not entered, so its target keeps its files.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(path.c_str());
            else if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                RemoveDirectoryW(path.c_str());
            else
                RemoveTree(path + L"\\");
        } while (FindNextFileW(find.get(), &entry));
    }
    // A folder already gone counts as removed.
    return RemoveDirectoryW(folder.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
           GetLastError() == ERROR_PATH_NOT_FOUND;
}

}  // namespace Stage
