// The files that look like the player's edit of the settings and that the
// plugin never reads: it reads brawlrune.ini beside itself and nothing else.
// Explorer hides a known extension, so an edit saved from Notepad becomes
// brawlrune.ini.txt; a copy saved again becomes "brawlrune (1).ini"; an
// edit saved into the game folder or the data folder stays there.
#pragma once

#include <string>
#include <vector>

#include "tools/check/install/Layout.h"

namespace Check {

// Of a name in the folder the plugin reads from: one that is a settings
// file under another name ("brawlrune.ini.txt", "brawlrune.ini.ini",
// "brawlrune (1).ini", "brawlrune - Copy.ini"); a backup (".bak") is not.
bool LooksLikeSettingsEdit(const std::wstring& name);

// Those files of the install, with their paths: misnamed beside the file
// the plugin reads (iniPath), and a brawlrune.ini in the game folder, the
// data folder or beside this copy of the check. None where no game is.
std::vector<std::wstring> UnreadSettingsFiles(const Layout& layout, const std::wstring& iniPath);

}  // namespace Check
