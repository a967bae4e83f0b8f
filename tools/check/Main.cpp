// brawlrune-check.exe: checks the install it stands in (asi\ of the game
// folder) without starting the game, and tells in plain words what the
// plugin will do with its settings. A settings file given (dropped onto the
// program) is checked as if it stood beside the plugin. Where the findings
// have a fix it can do (the archive's files moved into the asi folder, the
// engine beside the game's program, the player's edit of the settings put in
// place, an extra copy moved out of the asi folder, missing settings lines
// added), it offers it: F in its own window, --fix from a console; --undo
// takes the last fix back.
// Exit status: 0 nothing needs the player's attention (after a fix: the
// install is sound; after an undo: the fix is taken back), 1 something does,
// 2 it cannot check at all, 3 a fix or an undo changed nothing (a rule
// stopped it, or a step failed and the steps before it were taken back),
// 4 a fix or an undo stopped halfway (the report says which files stand
// where).
#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "rules/IniFile.h"
#include "rules/Settings.h"
#include "text/Utf.h"
#include "tools/check/fix/FixRun.h"
#include "tools/check/fix/FixUndo.h"
#include "tools/check/fix/PlanFix.h"
#include "tools/check/install/Folders.h"
#include "tools/check/install/InstallCheck.h"
#include "tools/check/install/Layout.h"
#include "tools/check/install/PluginFiles.h"
#include "tools/check/install/SettingsFiles.h"
#include "tools/check/install/VirtualStore.h"
#include "tools/check/report/Console.h"
#include "tools/check/report/Report.h"
#include "tools/check/settings/PlayMeaning.h"
#include "tools/check/settings/SettingsCheck.h"
#include "tools/check/settings/ShortCopy.h"

namespace {

using Check::OwnWindow;
using Check::Print;
using Check::ReadKey;
using Check::WaitIfOwnWindow;
using Check::Write;

constexpr int nothingToDo = 0;
constexpr int needsAttention = 1;
constexpr int cannotCheck = 2;
constexpr int nothingChanged = 3;
constexpr int stoppedHalfway = 4;
constexpr DWORD longestWindowsPath = 32768;

constexpr const wchar_t* usage =
    L"brawlrune-check.exe [--exact] [--fix | --undo] [SETTINGS-FILE]\r\n"
    L"Checks the Brawlrune install it stands in (the asi folder of the game folder)\r\n"
    L"and its brawlrune.ini, and tells what the settings do in play.\r\n"
    L"  SETTINGS-FILE  checked instead, as if it stood beside the plugin (a file\r\n"
    L"                 dropped onto this program)\r\n"
    L"  --exact        each damage as the bits of the single the plugin sets\r\n"
    L"  --fix          does the fix the report offers, without asking; checks again\r\n"
    L"  --undo         takes the last fix back\r\n"
    L"Exit status: 0 nothing needs your attention (after --fix: the install is sound;\r\n"
    L"after --undo: the fix is taken back), 1 something does, 2 it cannot check,\r\n"
    L"3 the fix or undo changed nothing, 4 it stopped halfway (see its report).\r\n";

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

// A check of the install: the lines it prints, its exit status, and the fix
// it offers with why it cannot be done, when it cannot.
struct Checked {
    std::vector<std::wstring> lines;
    int status = nothingToDo;
    std::wstring gameFolder;
    Check::FixPlan plan;
    std::wstring refusal;
    bool CanFix() const { return !plan.steps.empty() && refusal.empty(); }
};

Checked CannotCheck(const std::vector<std::wstring>& why) {
    Checked checked;
    checked.lines = why;
    checked.lines.front() = L"Brawlrune check: cannot check: " + checked.lines.front();
    checked.status = cannotCheck;
    return checked;
}

// The line that offers the fix, or tells why there is none; empty when
// nothing needs it.
std::wstring OfferOf(const Checked& checked, const Check::Report& report) {
    if (checked.CanFix())
        return L"The check can do this for you, in the game folder " + checked.plan.gameFolder +
               L": " + Check::Described(checked.plan) + L" (its undo record: asi\\" +
               Check::undoRecordName + L"). Quit the game first.";
    if (!checked.plan.steps.empty()) return L"The check cannot do this for you: " + checked.refusal;
    if (report.findings > 0) return L"None of this is a move or an edit the check can do itself.";
    return L"";
}

// The settings file the game reads (the one at iniPath or its VirtualStore
// copy) and the edits of it that it does not read; a file given is the
// player's choice, and no other is named against it. `moves` gets the moves
// that put the player's edit in place; `inPlace` whether the game reads the
// file at iniPath.
Settings ReportOnSettings(const Check::Layout& layout, const std::wstring& iniPath,
                          const std::wstring& readFrom, bool given, Check::Report& report,
                          Check::Moves& moves, bool& inPlace) {
    inPlace = true;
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
        return Check::CheckSettings(read.path, layout.gameFolder, report, readFrom, unread, &moves);
    inPlace = false;
    // The copy's path is longer than the file's by the store's own folders.
    std::unique_ptr<Check::ShortCopy> copy;
    if (Check::TooLongForProfiles(read.path)) copy = std::make_unique<Check::ShortCopy>(read.path);
    return Check::CheckSettings(read.path, layout.gameFolder, report, copy ? copy->Path() : L"",
                                unread, &moves);
}

// The report on the install and the settings file at iniPath, read from
// readFrom (a short copy) when that is not empty.
void ReportOn(Checked& checked, const Check::Layout& layout, const std::wstring& plugin,
              const std::wstring& iniPath, const std::wstring& readFrom, bool given, bool exact) {
    Check::Report report;
    Check::Say(report, L"Brawlrune " BRAWLRUNE_VERSION_WIDE L" install check");
    if (given)
        Check::Say(report, L"The settings file given is checked as if it stood beside " + plugin);
    Check::Say(report, L"");
    Check::CheckInstall(layout, Check::ParseVersion(BRAWLRUNE_VERSION_WIDE), report);
    // Where no game is, no settings file is missing: nothing reads one there.
    Check::Moves settingsMoves;
    bool readInPlace = true;
    if (given || Check::ChecksTheGame(layout) || Check::IsFile(iniPath)) {
        Settings settings =
            ReportOnSettings(layout, iniPath, readFrom, given, report, settingsMoves, readInPlace);
        Check::DescribePlay(settings, exact, report);
    }
    // A settings file given is no file of the install: the check changes none;
    // nor one the game is redirected away from.
    if (!given) checked.plan = Check::PlanFix(layout, settingsMoves, readInPlace);
    if (!checked.plan.steps.empty()) checked.refusal = Check::Refusal(checked.plan);
    std::wstring offer = OfferOf(checked, report);
    Check::Conclude(report, offer.empty() ? 0 : Check::Wrapped(offer).size() + 1);
    if (!offer.empty()) {
        Check::Say(report, L"");
        Check::Say(report, offer);
    }
    checked.lines = report.lines;
    checked.status = report.findings == 0 ? nothingToDo : needsAttention;
}

Checked CheckFrom(const std::wstring& checkFolder, bool exact, const std::wstring& givenSettings) {
    Check::Layout layout = Check::FindLayout(checkFolder);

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
    Checked checked;
    checked.gameFolder = layout.gameFolder;
    ReportOn(checked, layout, plugin, iniPath, copy ? copy->Path() : L"", !givenSettings.empty(),
             exact);
    return checked;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The install checked once more, from where this program stands now.
int CheckAgain(const std::wstring& self, bool exact) {
    Checked again = CheckFrom(Check::FolderOf(self), exact, L"");
    Print(L"\r\nThe install checked once more:\r\n\r\n" + Check::Printed(again.lines));
    return again.status;
}

int Fix(const Checked& checked, std::wstring& self, bool exact) {
    Check::FileActions actions;
    Check::FixResult result = Check::DoFix(checked.plan, actions);
    Print(L"\r\n" + Check::Printed(result.lines));
    if (result.outcome == Check::FixOutcome::HalfDone) return stoppedHalfway;
    if (result.outcome != Check::FixOutcome::Done) return nothingChanged;
    for (const Check::FixStep& step : checked.plan.steps)
        if (step.kind == Check::FixStepKind::Move && SamePath(step.path, self)) self = step.to;
    return CheckAgain(self, exact);
}

int Undo(const std::wstring& gameFolder, std::wstring& self, bool exact) {
    Check::FileActions actions;
    Check::UndoResult result = Check::UndoLastFix(gameFolder, actions);
    Print(L"\r\n" + Check::Printed(result.lines));
    switch (result.outcome) {
    case Check::UndoOutcome::NothingToUndo: return nothingToDo;
    case Check::UndoOutcome::Refused: return nothingChanged;
    case Check::UndoOutcome::Stopped: return stoppedHalfway;
    case Check::UndoOutcome::Done: break;
    }
    for (const auto& [from, to] : result.moved)
        if (SamePath(from, self)) self = to;
    CheckAgain(self, exact);
    return nothingToDo;
}

enum class Mode { Report, Fix, Undo };

int Front(Mode mode, bool exact, const std::wstring& givenSettings) {
    std::wstring self(longestWindowsPath, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, self.data(), longestWindowsPath);
    Checked checked = CannotCheck({L"Windows does not tell in which folder this program is."});
    if (length != 0 && length < longestWindowsPath) {
        self.resize(length);
        checked = CheckFrom(Check::FolderOf(self), exact, givenSettings);
    }
    if (checked.status == cannotCheck || mode == Mode::Report) Print(Check::Printed(checked.lines));
    if (checked.status == cannotCheck) {
        WaitIfOwnWindow();
        return cannotCheck;
    }
    if (mode == Mode::Undo) return Undo(checked.gameFolder, self, exact);
    if (mode == Mode::Fix) {
        if (checked.CanFix()) return Fix(checked, self, exact);
        Print(Check::Printed(checked.lines));
        Print(L"\r\n" +
              Check::Printed({L"Nothing was done: " + (checked.plan.steps.empty()
                                                           ? L"there is nothing the check can fix."
                                                           : checked.refusal)}));
        return checked.plan.steps.empty() ? checked.status : nothingChanged;
    }
    if (!OwnWindow()) {
        if (checked.CanFix())
            Print(L"Run brawlrune-check.exe --fix to do this; --undo takes it back.\r\n");
        return checked.status;
    }
    int status = checked.status;
    if (checked.CanFix()) {
        Print(L"\r\nPress F to do this, or Enter to leave everything as it is.\r\n");
        if (ReadKey(L"f") != L'f') return status;
        status = Fix(checked, self, exact);
        if (status == nothingToDo || status == needsAttention) {
            Print(L"\r\nPress U to take this fix back, or Enter to close this window.\r\n");
            if (ReadKey(L"u") != L'u') return status;
            status = Undo(checked.gameFolder, self, exact);
        }
    }
    WaitIfOwnWindow();
    return status;
}

bool IsOption(const std::wstring& arg) {
    return !arg.empty() && (arg[0] == L'-' || (arg[0] == L'/' && arg.size() <= 2));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool exact = false;
    Mode mode = Mode::Report;
    std::wstring settingsFile;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--exact") {
            exact = true;
        } else if ((arg == L"--fix" || arg == L"--undo") && mode == Mode::Report) {
            mode = arg == L"--fix" ? Mode::Fix : Mode::Undo;
        } else if (arg == L"--help" || arg == L"/?") {
            Print(usage);
            return nothingToDo;
        } else if (IsOption(arg) || !settingsFile.empty()) {
            std::wstring why = IsOption(arg) ? L"unknown option " + arg
                                             : L"one settings file only, not also " + arg;
            if (arg == L"--fix" || arg == L"--undo") why = L"--fix or --undo, not both";
            Write(GetStdHandle(STD_ERROR_HANDLE),
                  Check::Printed({L"brawlrune-check.exe: " + why}) + usage);
            WaitIfOwnWindow();
            return cannotCheck;
        } else {
            settingsFile = arg;
        }
    }
    try {
        return Front(mode, exact, settingsFile);
    } catch (const std::exception&) {
        Print(Check::Printed(CannotCheck({L"it ran out of memory."}).lines));
        return cannotCheck;
    }
}
