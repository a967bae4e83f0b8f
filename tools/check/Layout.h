// Where the game folder is, worked out from what stands around the check:
// the engine loads plugins from the asi folder of the game folder only, and
// players unpack the archive in other places too.
#pragma once

#include <string>

#include "tools/check/Report.h"

namespace Check {

enum class LayoutKind {
    // game\asi\brawlrune-check.exe; the engine in game\ (or no engine, but
    // the game's program beside the asi folder)
    Expected,
    // game\FOLDER\asi\brawlrune-check.exe: the archive unpacked into a folder
    // of its own inside the game folder
    OwnFolder,
    // game\brawlrune-check.exe: the files of the asi folder beside the engine
    Flat,
    // game\FOLDER\brawlrune-check.exe: a folder of another name than asi
    OtherFolder,
    // no engine and no game program near: where the archive was unpacked
    NotInGame,
};

struct Layout {
    LayoutKind kind = LayoutKind::NotInGame;
    std::wstring checkFolder;  // every folder with its trailing backslash
    std::wstring gameFolder;   // empty when none was found
    // The folder the engine loads plugins from: the game folder's asi folder;
    // the check's own folder when no game folder was found.
    std::wstring pluginFolder;
};

Layout FindLayout(const std::wstring& checkFolder);

// The one thing to do when the files do not stand where the engine loads
// them; nothing for the expected layout.
void TellLayout(const Layout& layout, Report& report);

// The name of a folder given with its trailing backslash.
std::wstring FolderName(const std::wstring& folder);

}  // namespace Check
