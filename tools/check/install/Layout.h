// Where the game folder is, worked out as the game itself starts: the game
// folder is the one of the game's program (with the game's data folder
// beside it); the program loads the engine with LoadLibraryA, which looks in
// the program's folder first, and the engine loads every *.asi of the asi
// folder there. Players unpack the archive in other places too (a folder of
// its own, once or twice, a nested asi folder, the game's data folder, the
// game folder itself), put the engine where the game does not load it (in
// asi, one folder up, in a folder of its own), run a copy of the check from
// elsewhere, or run it where no game is (Downloads, a mod manager's folder).
#pragma once

#include <string>
#include <vector>

#include "tools/check/install/Move.h"
#include "tools/check/install/PluginFiles.h"
#include "tools/check/report/Report.h"

namespace Check {

enum class LayoutKind {
    // The check in the asi folder of the game folder.
    Expected,
    // The check elsewhere in or under the game folder, and the plugin
    // installed in the asi folder (or none beside the check either): the
    // asi folder's plugin is checked.
    Installed,
    // The check elsewhere in or under the game folder, with the plugin's
    // files beside it and none in the asi folder: they are to be moved.
    ToMove,
    // No game's program from the check's folder upwards.
    NotInGame,
    // A mod manager's folder of the plugin (its meta.ini there): the manager
    // puts the files into the game, and nothing here is to be moved.
    ModManager,
};

constexpr const wchar_t* pluginFolderName = L"asi";
constexpr const wchar_t* dataFolderName = L"Data";
constexpr const wchar_t* checkFileName = L"brawlrune-check.exe";

struct Layout {
    LayoutKind kind = LayoutKind::NotInGame;
    std::wstring checkFolder;  // every folder with its trailing backslash
    std::wstring gameFolder;   // empty when none was found
    std::wstring gameProgram;  // the name of a program there; empty with it
    // The folder the engine loads plugins from: the game folder's asi folder;
    // the check's own folder when no game folder was found.
    std::wstring pluginFolder;
    // The plugin files checked, and the folder of the settings checked with
    // them: the asi folder's, or the check's own where they are to be moved.
    PluginFiles plugins;
    // An engine the game does not load, when there is none beside the
    // game's program: its folder.
    std::wstring misplacedEngine;
    // The folder that holds the mod manager's meta.ini (ModManager).
    std::wstring managerFolder;
    // The archive the check runs from inside of, as Windows opened it into a
    // temporary folder ("brawlrune-1.1.0.zip"); empty when none.
    std::wstring insideArchive;
    // The moves the layout asks for: the plugin's files into the asi folder,
    // the engine beside the game's program.
    Moves moves;
};

Layout FindLayout(const std::wstring& checkFolder);

// Whether the check stands in or under a game folder whose files it checks
// (not where no game is, nor in a mod manager's folder).
bool ChecksTheGame(const Layout& layout);

// A folder the game starts from: it holds a program (any but this check)
// and the game's data folder.
bool HoldsGame(const std::wstring& folder);

// Where the checked files stand in the report: "this folder" or their path.
std::wstring CheckedFolderText(const Layout& layout);

// The one thing to do when the files do not stand where the engine loads
// them; for a check outside the asi folder of a sound install, that it checks
// the installed plugin.
void TellLayout(const Layout& layout, Report& report);

}  // namespace Check
