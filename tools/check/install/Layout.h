// Where the game folder is, worked out as the engine finds plugins: it loads
// every *.asi of the asi folder of the game folder, the folder where the
// engine stands. Players unpack the archive in other places too (a folder of
// its own, once or twice, a nested asi folder, the game's data folder, the
// game folder itself), and run a copy of the check from elsewhere.
#pragma once

#include <string>
#include <vector>

#include "tools/check/install/PluginFiles.h"
#include "tools/check/report/Report.h"

namespace Check {

enum class LayoutKind {
    // The check in the asi folder of the game folder.
    Expected,
    // The check elsewhere in or under the game folder, and the plugin
    // installed in the asi folder: that plugin is checked.
    Installed,
    // The check elsewhere in or under the game folder, with the plugin's
    // files beside it and none in the asi folder: they are to be moved.
    ToMove,
    // No engine near: where the archive was unpacked, or the game without
    // its engine.
    NotInGame,
};

struct Layout {
    LayoutKind kind = LayoutKind::NotInGame;
    std::wstring checkFolder;  // every folder with its trailing backslash
    std::wstring gameFolder;   // empty when none was found
    // The folder the engine loads plugins from: the game folder's asi folder;
    // the check's own folder when no game folder was found.
    std::wstring pluginFolder;
    // The plugin files checked, and the folder of the settings checked with
    // them: the asi folder's, or the check's own where they are to be moved.
    PluginFiles plugins;
};

Layout FindLayout(const std::wstring& checkFolder);

// The archive's files beside the check that the move names, in its order:
// the plugin installed there, brawlrune.ini when it is there, the check.
std::vector<std::wstring> FilesToMove(const Layout& layout);

// Where the checked files stand in the report: "this folder" or their path.
std::wstring CheckedFolderText(const Layout& layout);

// The one thing to do when the files do not stand where the engine loads
// them; for a check outside the asi folder of a sound install, that it checks
// the installed plugin.
void TellLayout(const Layout& layout, Report& report);

}  // namespace Check
