// The last fix taken back from the undo record: every operation of it held
// against the files first (each moved file where the fix put it, with the
// bytes it had, nothing in the way of its way back), and refused with the
// reason when one does not match, before anything is changed; then each file
// moved back, the new settings file removed, the record cut back or
// removed, and the folders the fix made removed when they are empty.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/check/fix/FileActions.h"

namespace Check {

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
