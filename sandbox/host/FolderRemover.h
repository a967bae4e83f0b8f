// A game folder the host makes for itself (no --game) is removed when the host
// ends, however it ends: by returning, by the plugin's ExitProcess, or killed.
// A second copy of the host, started without a window or the host's files,
// waits for the first to end and then removes the folder.
#pragma once

#include <string>
#include <vector>

namespace Host {

// The word that starts the second copy: --remove-game-folder PID FOLDER.
extern const char* const removeGameFolderWord;

// Starts the copy that removes `folder` (a path the host made by
// GameFolderName, with a trailing backslash) once this process has ended.
// Returns the problem, or empty.
std::string RemoveWhenDone(const std::string& folder);

// The second copy's part, for its arguments after the program's name: waits
// for process `pid` to end and removes `folder`, which must be the folder
// that process made for itself. Returns the exit status.
int RemoveGameFolderOf(const std::vector<std::string>& arguments);

// The folder a host of process `pid` makes for itself: TEMP\brawlrune-game-PID-
// followed by `tag`, with a trailing backslash; empty without a temporary folder.
std::string GameFolderName(unsigned long pid, const std::string& tag);

}  // namespace Host
