// The game-like folder the host plays in: the engine beside the game, the
// plugin and its settings in asi\.
#pragma once

#include <string>
#include <vector>

#include "sandbox/stage/command/Options.h"

namespace Host {

// Paths in UTF-8 (sandbox/stage/files/Utf8Path.h).
struct GameFolder {
    std::string root;    // with a trailing backslash
    std::string engine;  // root\ScriptDragon.dll
    std::string plugin;  // root\asi\brawlrune.asi
    std::string ini;     // root\asi\brawlrune.ini
    // The other .asi files in root\asi, which the game would load too and
    // the sandbox does not.
    std::vector<std::string> otherPlugins;
};

// Makes the folder (options.game, or a fresh temporary one) and puts the files
// in place. Returns the problem, or empty on success.
std::string MakeGameFolder(const Stage::Options& options, GameFolder& folder);

}  // namespace Host
