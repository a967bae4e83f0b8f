/*
 * Builds the paths of the backup folder and the undo record, and puts a plan into words. Described
 * walks the steps in order, joins neighbouring moves that share both folders and keep their file
 * names, and holds a made folder back until a move into it can mention it. Shown shortens paths
 * inside the game folder. Nothing here touches the disk.
 */
#include "tools/check/fix/FixPlan.h"

#include <windows.h>

#include "tools/check/install/Folders.h"

namespace Check {

std::wstring BackupFolderOf(const std::wstring& gameFolder) {
    return gameFolder + backupFolderName + L"\\";
}

std::wstring UndoRecordOf(const std::wstring& gameFolder) {
    return gameFolder + L"asi\\" + undoRecordName;
}

namespace {

std::wstring Listed(const std::vector<std::wstring>& names) {
    std::wstring text;
    // Three names read "A, B and C", two read "A and B".
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? L"" : i + 1 == names.size() ? L" and " : L", ") + names[i];
    return text;
}

// A path in the game folder as it stands in it ("asi\brawlrune.ini"); any
// other in full.
std::wstring Shown(const FixPlan& plan, const std::wstring& path) {
    const std::wstring& game = plan.gameFolder;
    // The game folder's trailing backslash keeps C:\Game2\a.dll from passing as inside C:\Game\.
    // The folder's own path is no longer than itself, so it is shown in full.
    bool within = path.size() > game.size() &&
                  CompareStringOrdinal(path.c_str(), int(game.size()), game.c_str(),
                                       int(game.size()), TRUE) == CSTR_EQUAL;
    return within ? path.substr(game.size()) : path;
}

bool SameFolderMove(const FixStep& a, const FixStep& b) {
    // File names must stay the same, as the joined wording has no place for a new one.
    return a.kind == FixStepKind::Move && b.kind == FixStepKind::Move &&
           FolderOf(a.path) == FolderOf(b.path) && FolderOf(a.to) == FolderOf(b.to) &&
           FileNameOf(a.path) == FileNameOf(a.to) && FileNameOf(b.path) == FileNameOf(b.to);
}

}  // namespace

std::wstring Described(const FixPlan& plan) {
    std::vector<std::wstring> parts;
    std::wstring madeFolder;
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const FixStep& step = plan.steps[i];
        switch (step.kind) {
        case FixStepKind::MakeFolder: madeFolder = step.path; break;
        case FixStepKind::Move: {
            std::vector<std::wstring> names = {FileNameOf(step.path)};
            // `step` stays the first move of the run while `i` goes on: with A, B and C at 0 to 2,
            // `i` ends at 2 and the outer loop resumes at 3.
            while (i + 1 < plan.steps.size() && SameFolderMove(step, plan.steps[i + 1]))
                names.push_back(FileNameOf(plan.steps[++i].path));
            std::wstring to = FolderOf(step.to);
            std::wstring part;
            if (FolderOf(step.path) == to)
                part = L"rename " + Shown(plan, step.path) + L" to " + FileNameOf(step.to);
            else if (names.size() == 1 && FileNameOf(step.path) != FileNameOf(step.to))
                part = L"move " + Shown(plan, step.path) + L" to " + Shown(plan, step.to);
            else
                part = L"move " + Listed(names) + L" from " + Shown(plan, FolderOf(step.path)) +
                       L" into " + Shown(plan, to);
            if (!madeFolder.empty() && madeFolder == to) part += L", which it makes first";
            // Forgotten once told, so a later move into the same folder does not claim to make it
            // again.
            if (madeFolder == to) madeFolder.clear();
            parts.push_back(part);
            break;
        }
        case FixStepKind::AddLines:
            parts.push_back(L"add " + Listed(step.lines) + L" to [main] of " +
                            Shown(plan, step.path) + L", keeping the file as it was in " +
                            Shown(plan, FolderOf(step.to)));
            break;
        }
    }
    std::wstring text;
    for (const std::wstring& part : parts) text += (text.empty() ? L"" : L"; ") + part;
    return text;
}

}  // namespace Check
