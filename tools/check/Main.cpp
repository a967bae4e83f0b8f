// brawlrune-check.exe: checks the install it stands in (asi\ of the game
// folder) without starting the game, and tells in plain words what the
// plugin will do with its settings. Exit status: 0 nothing needs the player's
// attention, 1 something does, 2 it cannot check at all.
#include <windows.h>

#include <cstring>
#include <exception>
#include <string>

#include "platform/ModuleHandle.h"
#include "rules/IniFile.h"
#include "rules/Settings.h"
#include "tools/check/InstallCheck.h"
#include "tools/check/PlayMeaning.h"
#include "tools/check/Report.h"
#include "tools/check/SettingsCheck.h"

namespace {

constexpr int nothingToDo = 0;
constexpr int needsAttention = 1;
constexpr int cannotCheck = 2;
constexpr DWORD longestWindowsPath = 32768;
constexpr const wchar_t* pluginFileName = L"brawlrune.asi";

constexpr const wchar_t* usage =
    L"brawlrune-check.exe [--exact]\r\n"
    L"Checks the Brawlrune install it stands in (the asi folder of the game folder)\r\n"
    L"and its brawlrune.ini, and tells what the settings do in play.\r\n"
    L"  --exact   each damage as the bits of the single-precision value the plugin sets\r\n";

void Write(HANDLE handle, const std::wstring& text) {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), DWORD(text.size()), &written, nullptr);
        return;
    }
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    if (length <= 0) return;
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), length, nullptr,
                        nullptr);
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

int CannotCheck(const std::wstring& why) {
    Print(L"Brawlrune check: cannot check: " + why + L"\r\n");
    WaitIfOwnWindow();
    return cannotCheck;
}

int RunCheck(bool exact) {
    std::wstring modulePath(longestWindowsPath, L'\0');
    DWORD length = GetModuleFileNameW(moduleHandle, modulePath.data(), longestWindowsPath);
    if (length == 0 || length >= longestWindowsPath)
        return CannotCheck(L"Windows does not tell in which folder this program is.");
    modulePath.resize(length);
    // The plugin reads its settings beside its own path, and reads nothing
    // when that path is longer than its settings reader takes.
    std::wstring pluginPath = Check::FolderOf(modulePath) + pluginFileName;
    if (pluginPath.size() >= modulePathCapacity)
        return CannotCheck(L"the path of the plugin here has " +
                           std::to_wstring(pluginPath.size()) + L" characters, more than the " +
                           std::to_wstring(modulePathCapacity - 1) +
                           L" it can read its settings from: " + pluginPath +
                           L"\r\nMove the game into a folder with a shorter path.");
    wchar_t iniPath[modulePathCapacity];
    if (!BuildPathBeside(pluginPath.c_str(), settingsFileName, iniPath, modulePathCapacity))
        return CannotCheck(L"the path of the settings file does not fit.");

    Check::Report report;
    Check::Say(report, L"Brawlrune " BRAWLRUNE_VERSION_WIDE L" install check");
    Check::Say(report, L"");
    std::wstring folder = Check::FolderOf(modulePath);
    Check::CheckInstall(folder, report);
    Settings settings = Check::CheckSettings(iniPath, Check::FolderAbove(folder), report);
    Check::DescribePlay(settings, exact, report);
    Check::Say(report, L"");
    if (report.findings == 0)
        Check::Say(report, L"Nothing needs your attention.");
    else
        Check::Say(report, std::to_wstring(report.findings) +
                               (report.findings == 1 ? L" finding needs" : L" findings need") +
                               L" your attention (marked !).");

    std::wstring text;
    for (const std::wstring& line : report.lines) text += line + L"\r\n";
    Print(text);
    WaitIfOwnWindow();
    return report.findings == 0 ? nothingToDo : needsAttention;
}

}  // namespace

int main(int argc, char** argv) {
    moduleHandle = GetModuleHandleW(nullptr);
    bool exact = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exact") == 0) {
            exact = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "/?") == 0) {
            Print(usage);
            return nothingToDo;
        } else {
            Write(GetStdHandle(STD_ERROR_HANDLE), usage);
            return cannotCheck;
        }
    }
    try {
        return RunCheck(exact);
    } catch (const std::exception&) {
        return CannotCheck(L"it ran out of memory.");
    }
}
