// Windows' file virtualization, as it decides which settings file the game
// reads. A process is virtualized when it is 32-bit, not elevated, and its
// program's manifest (its RT_MANIFEST resource) asks for no execution level.
// Such a process writing into a protected folder (Program Files, Program
// Files (x86), Windows) writes a copy under %LOCALAPPDATA%\VirtualStore\ at
// the path below the drive instead, and reads that copy wherever one exists.
// So an editor without administrator rights may have saved the player's edit
// there, and the game reads it or not by its own manifest.
//
// Wine does not virtualize any process: the check follows Windows' rule, as
// the game runs on Windows, and the tests pin the rule with a table.
#pragma once

#include <string>
#include <vector>

#include "tools/check/report/Report.h"

namespace Check {

struct ProgramView {
    bool read = false;       // the program's file could be read as a program
    bool is32Bit = false;    // a 32-bit Windows program
    bool asksLevel = false;  // its manifest has a requestedExecutionLevel
};

// Whether a manifest's text asks for an execution level (any level, also
// asInvoker, turns virtualization off); comments do not count.
bool AsksExecutionLevel(const std::string& manifest);

// The program at `path` as the loader starts it: its bitness and manifest.
ProgramView ViewOfProgram(const std::wstring& path);

// Windows' rule, for a program started without administrator rights.
bool Virtualized(const ProgramView& program);

// Whether `path` lies in one of `protectedFolders` (each with its trailing
// backslash), and those of this Windows.
bool InProtectedFolder(const std::wstring& path, const std::vector<std::wstring>& protectedFolders);
std::vector<std::wstring> ProtectedFolders();

// The VirtualStore copy's path of a file at `path` ("C:\Program Files\x" ->
// "%LOCALAPPDATA%\VirtualStore\Program Files\x") under `localAppData`;
// empty for a path not on a drive.
std::wstring VirtualStorePathOf(const std::wstring& path, const std::wstring& localAppData);
std::wstring LocalAppData();

// The settings file the game reads: the one beside the plugin, or its
// VirtualStore copy.
struct SettingsRead {
    std::wstring path;        // the file the game reads
    std::wstring storeCopy;   // the VirtualStore copy, where one exists
    bool redirected = false;  // the game reads storeCopy
    ProgramView program;
};

// For the game's program at `program` and the settings beside the plugin at
// `iniPath`.
SettingsRead SettingsTheGameReads(const std::wstring& program, const std::wstring& iniPath);

// Where there is a VirtualStore copy: which file the game reads, and why.
void TellVirtualStore(const SettingsRead& read, const std::wstring& iniPath,
                      const std::wstring& programName, Report& report);

}  // namespace Check
