/*
 * Copies a settings file to a short temporary path and deletes that copy when the object is
 * destroyed.
 */
#include "tools/check/settings/ShortCopy.h"

#include <windows.h>

#include "tools/check/install/Folders.h"

namespace Check {

bool TooLongForProfiles(const std::wstring& path) { return path.size() >= MAX_PATH; }

ShortCopy::ShortCopy(const std::wstring& path) {
    wchar_t folder[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    wchar_t name[MAX_PATH];
    // The temporary file's name has 8 more characters and ".tmp".
    if (length == 0 || length + 13 >= MAX_PATH || !GetTempFileNameW(folder, L"brw", 0, name))
        return;
    // GetTempFileNameW has already created the file, so a failed copy must remove it; copy then
    // stays empty.
    if (CopyFileW(LongPathForm(path).c_str(), name, FALSE))
        copy = name;
    else
        DeleteFileW(name);
}

ShortCopy::~ShortCopy() {
    if (!copy.empty()) DeleteFileW(copy.c_str());
}

}  // namespace Check
