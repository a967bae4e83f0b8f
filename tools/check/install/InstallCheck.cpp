/*
 * Reports on the install in the order layout, plugin files, engine. The layout arrives already
 * worked out, and its kind, folders and misplaced engine decide which findings are made.
 * CheckEngine stops at the first state that explains the engine's trouble, from a wrong place to
 * missing functions. Where the game would fail to start, the finding is followed by the text of
 * the box the player will see and by what to do about it.
 */
#include "tools/check/install/InstallCheck.h"

#include <windows.h>

#include <cstdio>

#include "engine/EngineExports.h"
#include "plugin/BindEngine.h"
#include "plugin/FatalError.h"
#include "tools/check/engine/EngineVerdict.h"
#include "tools/check/install/Folders.h"
#include "tools/check/install/Layout.h"

namespace Check {

namespace {

constexpr int boxTextCapacity = 1024;

// The text of the plugin's error box for one of its two formats.
std::wstring BoxText(const char* format) {
    char text[boxTextCapacity];
    // Each format gets the library's name first and the download page second, so its conversions
    // must keep to that order. A text beyond 1023 characters is cut, still with its terminating
    // null.
    std::snprintf(text, sizeof text, format, engineLibraryName, engineDownloadPage);
    return Utf16(text);
}

void TellBox(Report& report, const char* format, const std::wstring& whatToDo) {
    Say(report, L"    When the game starts, Brawlrune shows the box \"" + Utf16(fatalErrorCaption) +
                    L"\":");
    Say(report, L"      " + BoxText(format));
    Say(report, L"    and the game closes. " + whatToDo);
}

// For the cases where no engine file stands in the game folder at all; the others call TellBox
// with advice of their own.
void LoadFailure(Report& report, const std::wstring& finding) {
    Attention(report, finding);
    TellBox(report, loadFailureFormat,
            L"Install ScriptDragon into the game folder from that address.");
}

// The engine the game's program loads: LoadLibraryA looks in the program's
// folder first, and Windows' other places hold no engine of the game.
void CheckEngine(const Layout& layout, Report& report) {
    const std::wstring engineName = Utf16(engineLibraryName);
    const std::wstring& gameFolder = layout.gameFolder;
    const std::wstring path = gameFolder + engineName;
    // This comes first because FindLayout names a misplaced engine only when nothing of that name
    // stands in the game folder: the lookup below would report it as missing and advise a new
    // install instead of a move.
    if (!layout.misplacedEngine.empty()) {
        Attention(report, L"The game does not load " + layout.misplacedEngine + engineName +
                              L": Windows looks for it beside the game's program " +
                              layout.gameProgram + L", in " + gameFolder);
        TellBox(report, loadFailureFormat,
                L"Move " + engineName + L" from " + layout.misplacedEngine + L" into " +
                    gameFolder + L" (that file alone).");
        return;
    }
    // Read here rather than through IsFile, which answers false both for a missing file and for a
    // folder; the two get different findings.
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        LoadFailure(report, L"There is no " + engineName + L" in the game folder " + gameFolder);
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        LoadFailure(report, path + L" is a folder, not the engine's file.");
        return;
    }
    EngineVerdict verdict = JudgeEngine(path, gameFolder);
    switch (verdict.outcome) {
    case EngineOutcome::Complete:
        Say(report, L"  ok " + path + L" has all " + Number(engineExportCount) +
                        L" functions the plugin needs");
        return;
    // No box is announced here, as an engine that could not be checked may still load.
    case EngineOutcome::Unchecked:
        Attention(report, path + L" " + verdict.why + L", so it was not checked.");
        Say(report, L"    " + verdict.toDo);
        return;
    case EngineOutcome::CannotLoad:
        Attention(report, path + L" " + verdict.why + L".");
        TellBox(report, loadFailureFormat, verdict.toDo);
        return;
    // The one outcome that goes on below the switch, to list the missing functions.
    case EngineOutcome::Incomplete: break;
    }
    std::wstring missing;
    for (const std::string& name : verdict.missing)
        missing += (missing.empty() ? L"" : L", ") + Utf16(name);
    Attention(report, path + L" lacks " + Number(int64_t(verdict.missing.size())) + L" of the " +
                          Number(engineExportCount) + L" functions the plugin needs: " + missing);
    // An incomplete engine may come without a reason, and then the brackets are left out.
    if (!verdict.why.empty()) Say(report, L"    (" + verdict.why + L")");
    TellBox(report, incompleteEngineFormat, verdict.toDo);
}

}  // namespace

void CheckInstall(const Layout& layout, const Version& checkVersion, Report& report) {
    Say(report, L"Install");
    Say(report, L"  this check runs in " + layout.checkFolder);
    TellLayout(layout, report);
    // Where no game is, a missing plugin is no finding: the layout's is.
    if (ChecksTheGame(layout) || layout.plugins.installed < layout.plugins.files.size())
        ReportPluginFiles(layout.plugins, checkVersion, CheckedFolderText(layout), report);
    // A mod manager's folder can lie inside a game folder, so the engine is checked for that
    // layout too; only a missing game folder ends the check here.
    if (layout.gameFolder.empty()) return;
    CheckEngine(layout, report);
    std::wstring stray =
        layout.gameFolder + std::wstring(pluginFolderName) + L"\\" + Utf16(engineLibraryName);
    // With a misplaced engine, this copy may be the very file CheckEngine just told the player to
    // move, and an "ok" would contradict that.
    if (layout.misplacedEngine.empty() && IsFile(stray))
        Say(report, L"  ok " + stray +
                        L" is a copy of the engine that nothing loads: the "
                        L"game loads the one beside its program.");
}

}  // namespace Check
