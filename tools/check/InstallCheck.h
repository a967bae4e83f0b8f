// The install the check stands in: where the game folder is, the plugin
// beside the check, and the engine's exports, read from its file.
#pragma once

#include <string>

#include "tools/check/Layout.h"
#include "tools/check/PluginFiles.h"
#include "tools/check/Report.h"

namespace Check {

// The folder of a path, with its trailing backslash: everything up to the
// last backslash; empty when there is none.
std::wstring FolderOf(const std::wstring& path);
// The folder above a folder given with its trailing backslash; empty when
// it has none (a drive's root).
std::wstring FolderAbove(const std::wstring& folder);

bool IsFile(const std::wstring& path);

// Where the files stand against where the engine loads them, the plugin and
// its copies in the check's folder, and the engine of the game folder.
void CheckInstall(const Layout& layout, const PluginFiles& plugins, const Version& checkVersion,
                  Report& report);

}  // namespace Check
