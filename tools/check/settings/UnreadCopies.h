// The files that look like the player's edit of the settings and that the
// plugin does not read (install/SettingsFiles.h): each named with the values
// in it that differ from the file the plugin reads, and for the newest of
// them, the player's last edit, the one thing to do.
#pragma once

#include <string>
#include <vector>

#include "tools/check/install/Move.h"
#include "tools/check/report/Report.h"

namespace Check {

// `iniPath` is the file the plugin reads, `readFrom` a copy of its bytes
// the profile functions read (empty: iniPath itself). The moves that put
// the newest edit in its place, keeping the file there as a backup.
Moves ReportUnreadCopies(const std::vector<std::wstring>& copies, const std::wstring& iniPath,
                         const std::wstring& readFrom, Report& report);

}  // namespace Check
