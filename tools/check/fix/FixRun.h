// A fix done, checked first, and taken back. Before anything is done, every
// step is held against the fix's rules: only files of Brawlrune (the
// archive's, a copy of the plugin, the engine, a settings file), only in the
// game folder and the folders the archive was unpacked into, never onto a
// file that is there, never a read-only file changed. Each file operation is
// written to the undo record before it is made; one that fails stops the
// fix and takes back those made.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/check/fix/FileActions.h"
#include "tools/check/fix/FixPlan.h"

namespace Check {

enum class FixOutcome {
    Done,       // every step done
    Refused,    // a rule stopped it before anything was done
    TakenBack,  // a step failed and the steps before it were taken back
    HalfDone,   // a step failed and not all could be taken back: see `lines`
};

struct FixResult {
    FixOutcome outcome = FixOutcome::Done;
    // What was done, or which file stopped it and why, for the report.
    std::vector<std::wstring> lines;
};

// Empty when the plan keeps every rule; else why not, naming the file.
std::wstring Refusal(const FixPlan& plan);

FixResult DoFix(const FixPlan& plan, FileActions& actions);

enum class UndoOutcome {
    Done,  // the last fix taken back
    NothingToUndo,
    Refused,  // the record no longer matches the files: nothing changed
    Stopped,  // a step of the undo failed: see `lines`
};

struct UndoResult {
    UndoOutcome outcome = UndoOutcome::Done;
    std::vector<std::wstring> lines;
    // Each file moved back: where it stood, where it stands now.
    std::vector<std::pair<std::wstring, std::wstring>> moved;
};

// Takes back the last fix of the undo record in the game's asi folder.
UndoResult UndoLastFix(const std::wstring& gameFolder, FileActions& actions);

}  // namespace Check
