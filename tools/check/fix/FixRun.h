// A fix done, checked first, and taken back. Before anything is done, every
// step is held against the fix's rules: only files of Brawlrune (the
// archive's, a copy of the plugin, the engine, a settings file), only in the
// game folder and the folders the archive was unpacked into, never onto a
// file that is there, never a read-only file changed. Each file operation is
// written to the undo record before it is made; one that fails stops the
// fix and takes back those made. (FixUndo takes a fix back later.)
#pragma once

#include <string>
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

}  // namespace Check
