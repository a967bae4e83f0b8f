// brawlrune-check.exe: checks the install it stands in (asi\ of the game
// folder) without starting the game, and tells in plain words what the
// plugin will do with its settings. A settings file given (dropped onto the
// program) is checked as if it stood beside the plugin. Exit status: 0
// nothing needs the player's attention, 1 something does, 2 it cannot check
// at all.
#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "rules/IniFile.h"
#include "rules/Settings.h"
#include "text/Utf.h"
#include "tools/check/install/Folders.h"
#include "tools/check/install/InstallCheck.h"
#include "tools/check/install/Layout.h"
#include "tools/check/install/PluginFiles.h"
#include "tools/check/install/SettingsFiles.h"
#include "tools/check/install/VirtualStore.h"
#include "tools/check/report/Report.h"
#include "tools/check/settings/PlayMeaning.h"
#include "tools/check/settings/SettingsCheck.h"
#include "tools/check/settings/ShortCopy.h"

namespace {

constexpr int nothingToDo = 0;
constexpr int needsAttention = 1;
constexpr int cannotCheck = 2;
constexpr DWORD longestWindowsPath = 32768;

constexpr const wchar_t* usage =
    L"brawlrune-check.exe [--exact] [SETTINGS-FILE]\r\n"
    L"Checks the Brawlrune install it stands in (the asi folder of the game folder)\r\n"
    L"and its brawlrune.ini, and tells what the settings do in play.\r\n"
    L"  SETTINGS-FILE  checked instead, as if it stood beside the plugin (a file\r\n"
    L"                 dropped onto this program)\r\n"
    L"  --exact        each damage as the bits of the single the plugin sets\r\n";

void Write(HANDLE handle, const std::wstring& text) {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), DWORD(text.size()), &written, nullptr);
        return;
    }
    std::string bytes = Text::Utf8(text);
    if (bytes.empty()) return;
    WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

void Print(const std::wstring& text) { Write(GetStdHandle(STD_OUTPUT_HANDLE), text); }

// Started by a double-click, the check has a console window of its own that
// closes when it ends: then it waits for Enter (or the end of its input).
void WaitIfOwnWindow() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    Print(L"\r\nPress Enter to close this window.\r\n");
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char byte = 0;
    DWORD got = 0;
    while (ReadFile(input, &byte, 1, &got, nullptr) && got == 1 && byte != '\n') {
    }
}

int CannotCheck(const std::vector<std::wstring>& why) {
    std::vector<std::wstring> lines = why;
    lines.front() = L"Brawlrune check: cannot check: " + lines.front();
    Print(Check::Printed(lines));
    WaitIfOwnWindow();
    return cannotCheck;
}

std::wstring FullPath(const std::wstring& path) {
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return full;
}

// The plugin the check reads the settings for: the one the engine loads, or
// where it belongs when there is none.
std::wstring PluginPath(const Check::Layout& layout) {
    const Check::PluginFiles& plugins = layout.plugins;
    return layout.pluginFolder + (plugins.installed < plugins.files.size()
                                      ? plugins.files[plugins.installed].name
                                      : Check::pluginFileName);
}

// The settings file the game reads (the one at iniPath or its VirtualStore
// copy) and the edits of it that it does not read; a file given is the
// player's choice, and no other is named against it.
Settings ReportOnSettings(const Check::Layout& layout, const std::wstring& iniPath,
                          const std::wstring& readFrom, bool given, Check::Report& report) {
    if (given) return Check::CheckSettings(iniPath, layout.gameFolder, report, readFrom);
    std::vector<std::wstring> unread = Check::UnreadSettingsFiles(layout, iniPath);
    Check::SettingsRead read =
        Check::SettingsTheGameReads(layout.gameFolder + layout.gameProgram, iniPath);
    Check::TellVirtualStore(read, iniPath, layout.gameProgram, report);
    // A copy the game is not redirected to is an edit it does not read;
    // redirected, the game reads the copy the player's editor shows, and the
    // file beside the plugin only as administrator.
    if (!read.storeCopy.empty() && !read.redirected) unread.push_back(read.storeCopy);
    if (!read.redirected)
        return Check::CheckSettings(read.path, layout.gameFolder, report, readFrom, unread);
    // The copy's path is longer than the file's by the store's own folders.
    std::unique_ptr<Check::ShortCopy> copy;
    if (Check::TooLongForProfiles(read.path)) copy = std::make_unique<Check::ShortCopy>(read.path);
    return Check::CheckSettings(read.path, layout.gameFolder, report, copy ? copy->Path() : L"",
                                unread);
}

// The report on the install and the settings file at iniPath, read from
// readFrom (a short copy) when that is not empty; its exit status.
int ReportOn(const Check::Layout& layout, const std::wstring& plugin, const std::wstring& iniPath,
             const std::wstring& readFrom, bool given, bool exact) {
    Check::Report report;
    Check::Say(report, L"Brawlrune " BRAWLRUNE_VERSION_WIDE L" install check");
    if (given)
        Check::Say(report, L"The settings file given is checked as if it stood beside " + plugin);
    Check::Say(report, L"");
    Check::CheckInstall(layout, Check::ParseVersion(BRAWLRUNE_VERSION_WIDE), report);
    // Where no game is, no settings file is missing: nothing reads one there.
    if (given || Check::ChecksTheGame(layout) || Check::IsFile(iniPath)) {
        Settings settings = ReportOnSettings(layout, iniPath, readFrom, given, report);
        Check::DescribePlay(settings, exact, report);
    }
    Check::Conclude(report);
    Print(Check::Printed(report.lines));
    WaitIfOwnWindow();
    return report.findings == 0 ? nothingToDo : needsAttention;
}

int RunCheck(bool exact, const std::wstring& givenSettings) {
    std::wstring modulePath(longestWindowsPath, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, modulePath.data(), longestWindowsPath);
    if (length == 0 || length >= longestWindowsPath)
        return CannotCheck({L"Windows does not tell in which folder this program is."});
    modulePath.resize(length);
    Check::Layout layout = Check::FindLayout(Check::FolderOf(modulePath));

    // The plugin reads its settings beside itself, and from no longer path.
    std::wstring plugin = PluginPath(layout);
    if (plugin.size() >= modulePathCapacity)
        return CannotCheck({L"the plugin's path has " + std::to_wstring(plugin.size()) +
                                L" characters, more than the " +
                                std::to_wstring(modulePathCapacity - 1) +
                                L" it can read its settings from: " + plugin,
                            L"Move the game into a folder with a shorter path."});
    std::wstring iniPath = layout.plugins.folder + Check::Utf16(settingsFileName);
    if (!givenSettings.empty()) {
        iniPath = FullPath(givenSettings);
        DWORD attributes = GetFileAttributesW(Check::LongPathForm(iniPath).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return CannotCheck({L"there is no settings file " + iniPath});
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return CannotCheck({iniPath + L" is a folder, not a settings file."});
    }

    // Windows reads a file at a long path only from a copy at a short one.
    std::unique_ptr<Check::ShortCopy> copy;
    if (Check::TooLongForProfiles(iniPath)) {
        copy = std::make_unique<Check::ShortCopy>(iniPath);
        if (copy->Path().empty())
            return CannotCheck({L"the settings file's path has " + std::to_wstring(iniPath.size()) +
                                    L" characters, and Windows reads settings from no path of " +
                                    std::to_wstring(MAX_PATH) +
                                    L" or more, nor could the check copy it to a shorter one: " +
                                    iniPath,
                                L"Move it into a folder with a shorter path."});
    }
    return ReportOn(layout, plugin, iniPath, copy ? copy->Path() : L"", !givenSettings.empty(),
                    exact);
}

bool IsOption(const std::wstring& arg) {
    return !arg.empty() && (arg[0] == L'-' || (arg[0] == L'/' && arg.size() <= 2));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool exact = false;
    std::wstring settingsFile;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--exact") {
            exact = true;
        } else if (arg == L"--help" || arg == L"/?") {
            Print(usage);
            return nothingToDo;
        } else if (IsOption(arg) || !settingsFile.empty()) {
            std::wstring why = IsOption(arg) ? L"unknown option " + arg
                                             : L"one settings file only, not also " + arg;
            Write(GetStdHandle(STD_ERROR_HANDLE),
                  Check::Printed({L"brawlrune-check.exe: " + why}) + usage);
            WaitIfOwnWindow();
            return cannotCheck;
        } else {
            settingsFile = arg;
        }
    }
    try {
        return RunCheck(exact, settingsFile);
    } catch (const std::exception&) {
        return CannotCheck({L"it ran out of memory."});
    }
}
