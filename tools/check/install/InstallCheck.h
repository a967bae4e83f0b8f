// The install the check stands in: where the game folder is, the plugin the
// engine runs, and the engine's exports, read from its file.
#pragma once

#include <string>

#include "tools/check/install/Layout.h"
#include "tools/check/report/Report.h"

namespace Check {

// Where the files stand against where the engine loads them, the plugin and
// its copies, and the engine of the game folder.
void CheckInstall(const Layout& layout, const Version& checkVersion, Report& report);

}  // namespace Check
