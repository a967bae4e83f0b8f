#include "tools/check/fix/PlanFix.h"

#include <windows.h>

#include <set>

#include "rules/Settings.h"
#include "text/IniLines.h"
#include "tools/check/fix/FileActions.h"
#include "tools/check/fix/FixRules.h"
#include "tools/check/install/Folders.h"
#include "tools/check/report/Report.h"
#include "tools/check/settings/FileView.h"
#include "tools/check/settings/SettingsKeys.h"

namespace Check {

namespace {

constexpr int firstNumberedCopy = 2;

// Where the fix puts what it moves out of the way: the backup folder, made
// by the first step that needs it.
struct Backup {
    std::wstring folder;
    bool planned = false;
    std::set<std::wstring> taken;
};

// A name free in the backup folder: the file's own, else "name (2).ext".
std::wstring BackupPath(FixPlan& plan, Backup& backup, const std::wstring& name) {
    if (!backup.planned && !IsFolder(backup.folder))
        plan.steps.push_back({FixStepKind::MakeFolder, backup.folder, L"", {}});
    backup.planned = true;
    size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) dot = name.size();
    std::wstring path = backup.folder + name;
    for (int number = firstNumberedCopy;
         IsFile(path) || IsFolder(path) || backup.taken.count(Capitals(path)); ++number)
        path =
            backup.folder + name.substr(0, dot) + L" (" + Number(number) + L")" + name.substr(dot);
    backup.taken.insert(Capitals(path));
    return path;
}

// The shipped lines of the keys the file lacks in [main].
std::vector<std::wstring> MissingLines(const std::wstring& path) {
    std::vector<std::wstring> missing;
    std::string bytes;
    if (!ReadWhole(path, bytes)) return missing;
    std::vector<Text::IniLine> lines = Text::ProfileLines(Text::ProfileText(bytes));
    FileView view = ViewOf(lines, FileNameOf(path));
    for (size_t i = 0; i < settingKeyCount; ++i)
        if (ToBeAdded(view, i)) missing.push_back(ShippedLineOf(settingKeys[i].name));
    return missing;
}

}  // namespace

FixPlan PlanFix(const Layout& layout, const Moves& settingsMoves, bool settingsReadInPlace) {
    FixPlan plan;
    bool inGame = layout.kind == LayoutKind::Expected || layout.kind == LayoutKind::Installed ||
                  layout.kind == LayoutKind::ToMove;
    if (layout.gameFolder.empty() || !inGame) return plan;
    plan.gameFolder = layout.gameFolder;
    Backup backup{BackupFolderOf(layout.gameFolder), false, {}};
    std::set<std::wstring> made;
    auto move = [&](const Move& step) {
        if (!IsFolder(step.to) && made.insert(Capitals(step.to)).second)
            plan.steps.push_back({FixStepKind::MakeFolder, step.to, L"", {}});
        // A file outside the game folder (an engine one folder up) was
        // unpacked there: the fix may take it from there.
        if (!Within(step.from, plan.gameFolder)) plan.unpackedFolders.push_back(step.from);
        plan.steps.push_back(
            {FixStepKind::Move, step.from + step.name, step.to + step.newName, {}});
    };
    // The player's edit first, where the check read the settings; then the
    // files into the asi folder and the engine beside the game's program.
    for (const Move& step : settingsMoves) move(step);
    for (const Move& step : layout.moves) move(step);
    if (layout.kind != LayoutKind::ToMove) {
        const PluginFiles& plugins = layout.plugins;
        for (size_t i = 0; i < plugins.files.size(); ++i) {
            const PluginFile& copy = plugins.files[i];
            if (i == plugins.installed || !copy.brawlrune || !copy.listed) continue;
            std::wstring to = BackupPath(plan, backup, copy.name);
            plan.steps.push_back({FixStepKind::Move, plugins.folder + copy.name, to, {}});
        }
    }
    if (!settingsReadInPlace) return plan;
    // The settings file the plugin will read, and where its bytes stand now.
    const std::wstring settings = Utf16(settingsFileName);
    std::wstring after =
        (layout.kind == LayoutKind::ToMove ? layout.pluginFolder : layout.plugins.folder) +
        settings;
    std::wstring now = after;
    for (auto step = plan.steps.rbegin(); step != plan.steps.rend(); ++step)
        if (step->kind == FixStepKind::Move && Capitals(step->to) == Capitals(now))
            now = step->path;
    std::vector<std::wstring> lines = IsFile(now) ? MissingLines(now) : std::vector<std::wstring>{};
    if (!lines.empty()) {
        std::wstring kept = BackupPath(plan, backup, settings);
        plan.steps.push_back({FixStepKind::AddLines, after, kept, lines});
    }
    return plan;
}

}  // namespace Check
