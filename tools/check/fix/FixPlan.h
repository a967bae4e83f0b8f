// A fix as data: the steps that put an install right, each a move of one
// file, a folder made for them, or lines added to the settings file. The
// check plans them from its findings; FixRun does them, checked first
// against the fix's rules, and takes them back.
#pragma once

#include <string>
#include <vector>

namespace Check {

enum class FixStepKind {
    // Makes the folder `path` (the game's asi folder, the backup folder).
    MakeFolder,
    // Moves the file `path` to `to` (a full path: a rename is a move within
    // its folder). Never onto a file that is there.
    Move,
    // Adds `lines` ("KEY=VALUE") to [main] of the settings file `path`; the
    // file as it was goes to `to`, in the backup folder.
    AddLines,
};

struct FixStep {
    FixStepKind kind = FixStepKind::Move;
    std::wstring path;
    std::wstring to;
    std::vector<std::wstring> lines;
};

struct FixPlan {
    std::wstring gameFolder;  // with its trailing backslash
    // Folders outside the game folder that files were unpacked into (the
    // engine one folder up): a file directly in one may be moved from there.
    std::vector<std::wstring> unpackedFolders;
    std::vector<FixStep> steps;
    // Findings the check names that no step fixes, with why, for the report
    // after the fix.
    std::vector<std::wstring> notFixed;
};

// Where a fix keeps what it moves out of the way: a folder of its own
// beside the asi folder, where the engine loads nothing.
constexpr const wchar_t* backupFolderName = L"brawlrune-backup";
// The undo record, in the game's asi folder.
constexpr const wchar_t* undoRecordName = L"brawlrune-undo.txt";

std::wstring BackupFolderOf(const std::wstring& gameFolder);
std::wstring UndoRecordOf(const std::wstring& gameFolder);

// What the plan does, in words, every file from where to where: "move A, B
// and C from X into Y (making the folder Y first); add K=V to [main] of P".
std::wstring Described(const FixPlan& plan);

}  // namespace Check
