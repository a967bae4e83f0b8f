// The install the check stands in: the plugin beside it, the engine in the
// game folder above, and the engine's exports, read from its file.
#pragma once

#include <string>

#include "tools/check/Report.h"

namespace Check {

// The folder of a path, with its trailing backslash: everything up to the
// last backslash; empty when there is none.
std::wstring FolderOf(const std::wstring& path);
// The folder above a folder given with its trailing backslash; empty when
// it has none (a drive's root).
std::wstring FolderAbove(const std::wstring& folder);

bool IsFile(const std::wstring& path);

// checkFolder: the folder of the check program (asi\), with its backslash.
void CheckInstall(const std::wstring& checkFolder, Report& report);

}  // namespace Check
