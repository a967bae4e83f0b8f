// Folder paths as the check takes them apart: every folder with its trailing
// backslash.
#pragma once

#include <string>

namespace Check {

// The folder of a path, with its trailing backslash: everything up to the
// last backslash; empty when there is none.
std::wstring FolderOf(const std::wstring& path);
// The folder above a folder given with its trailing backslash; empty when
// it has none (a drive's root).
std::wstring FolderAbove(const std::wstring& folder);
// The name of a folder given with its trailing backslash.
std::wstring FolderName(const std::wstring& folder);
// The file name at the end of a path.
std::wstring FileNameOf(const std::wstring& path);

// A full path as Windows' file functions take it at any length: one of
// MAX_PATH characters or more gets the \\?\ form, which has no such limit.
std::wstring LongPathForm(const std::wstring& path);

// Whether two names or paths are the same as Windows' file functions take
// them: letter case aside.
bool SameName(const std::wstring& a, const std::wstring& b);

bool IsFile(const std::wstring& path);
bool IsFolder(const std::wstring& path);

}  // namespace Check
