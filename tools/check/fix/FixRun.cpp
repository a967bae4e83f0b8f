/*
 * Carries out a fix plan in two passes. Refusal first plays the steps on a PlannedTree, which
 * changes nothing on the disk, and gives the first reason against the plan; only without one does
 * DoFix make the steps through FileActions. DoStep splits a step into single operations, and Make
 * writes each to the undo record once that is open, makes it and adds it to the list in Run. When
 * one fails, TakeBack walks that list backwards. Run holds this state for one call of DoFix.
 */
#include "tools/check/fix/FixRun.h"

#include <windows.h>

#include <algorithm>

#include "rules/Settings.h"
#include "rules/SettingsTable.h"
#include "text/Utf.h"
#include "tools/check/fix/FixRules.h"
#include "tools/check/fix/SettingsEdit.h"
#include "tools/check/fix/UndoRecord.h"
#include "tools/check/install/Folders.h"
#include "tools/check/report/Report.h"

namespace Check {

namespace {

constexpr const wchar_t* newSuffix = L".new";

// AddLines writes the edited text here first, beside the place where the old file is kept: for
// `to` = b\x.ini it is b\x.ini.new.
std::wstring NewFileOf(const FixStep& step) { return step.to + newSuffix; }

// Files are changed in the game folder only; they may also come from a
// folder they were unpacked into, that folder itself (not those below it).
bool AllowedPlace(const FixPlan& plan, const std::wstring& path) {
    return Within(path, plan.gameFolder);
}

bool AllowedSource(const FixPlan& plan, const std::wstring& path) {
    if (AllowedPlace(plan, path)) return true;
    return std::any_of(plan.unpackedFolders.begin(), plan.unpackedFolders.end(),
                       [&](const std::wstring& folder) {
                           return Capitals(FolderOf(FullPath(path))) == Capitals(FullPath(folder));
                       });
}

bool IsReadOnly(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    // The value for a missing file has every bit set, so without the first test a missing file
    // would look read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// "KEY=VALUE" of a key of the plugin and a whole number.
bool IsSettingLine(const std::wstring& line) {
    size_t equals = line.find(L'=');
    if (equals == std::wstring::npos || !IsSettingKey(Text::Utf8(line.substr(0, equals))))
        return false;
    std::wstring value = line.substr(equals + 1);
    // One leading minus is let through, then digits alone: "-5" passes, while "", "-", "+5" and "5
    // " fail.
    size_t digits = value.rfind(L'-', 0) == 0 ? 1 : 0;
    return digits < value.size() &&
           value.find_first_not_of(L"0123456789", digits) == std::wstring::npos;
}

// The place a file goes to: allowed, free, in a folder that will be there.
std::wstring DestinationRefusal(const FixPlan& plan, const PlannedTree& tree,
                                const std::wstring& to) {
    if (!AllowedPlace(plan, to))
        return to + L" is outside the game folder " + plan.gameFolder +
               L": the check changes nothing there.";
    // The tree is asked, not the disk alone: a folder an earlier step makes is there already, and
    // a name an earlier step fills is taken. The folder is looked up as FolderOf spells it, so a
    // MakeFolder step has to name it the same way.
    if (tree.At(to).exists) return InTheWay(to);
    PlannedTree::Entry folder = tree.At(FolderOf(to));
    if (!folder.exists || !folder.folder) return L"there is no folder " + FolderOf(to);
    return L"";
}

std::wstring SourceRefusal(const FixPlan& plan, const PlannedTree& tree, const std::wstring& path) {
    if (!AllowedSource(plan, path))
        return path + L" is outside the game folder " + plan.gameFolder +
               L": the check changes nothing there.";
    PlannedTree::Entry entry = tree.At(path);
    if (!entry.exists || entry.folder)
        return path + L" is not there any more: run the check again.";
    // `real` is passed because an earlier step may have moved the file in the tree while its bytes
    // still stand at the old place.
    if (!IsBrawlruneFile(FileNameOf(path), entry.real))
        return path +
               L" is no file of Brawlrune: the check moves none of the game's or other mods' "
               L"files.";
    return L"";
}

// An accepted step also enters its effect in the tree, so that the next step is judged against
// what this one leaves.
std::wstring StepRefusal(const FixPlan& plan, PlannedTree& tree, const FixStep& step) {
    std::wstring why;
    switch (step.kind) {
    case FixStepKind::MakeFolder:
        if (!AllowedPlace(plan, step.path))
            return step.path + L" is outside the game folder " + plan.gameFolder +
                   L": the check changes nothing there.";
        if (tree.At(step.path).exists) return InTheWay(step.path);
        tree.Made(step.path, true);
        return L"";
    case FixStepKind::Move:
        why = SourceRefusal(plan, tree, step.path);
        if (why.empty()) why = DestinationRefusal(plan, tree, step.to);
        if (why.empty()) tree.Moved(step.path, step.to);
        return why;
    case FixStepKind::AddLines: {
        why = SourceRefusal(plan, tree, step.path);
        if (why.empty()) why = DestinationRefusal(plan, tree, step.to);
        // DoStep writes this file before it moves anything, so its name has to be free as well.
        if (why.empty()) why = DestinationRefusal(plan, tree, NewFileOf(step));
        if (!why.empty()) return why;
        std::wstring real = tree.At(step.path).real;
        // Windows lets no program write a read-only file. (Wine, run by the
        // system's administrator, writes it all the same: the attribute is
        // asked, as Windows documents it.)
        if (IsReadOnly(real))
            return step.path +
                   L" is read-only, so the check does not change it. Clear Read-only in its "
                   L"Properties, or add the lines yourself.";
        if (step.lines.empty() || !std::all_of(step.lines.begin(), step.lines.end(), IsSettingLine))
            return L"the lines to add to " + step.path + L" are no settings of the plugin.";
        // The edit is tried on the bytes as they stand now and its result dropped; what counts is
        // that the file can be read and has the section. They are read at `real`, since an earlier
        // step may be what brings the file to step.path.
        std::string bytes, edited;
        if (!ReadWhole(real, bytes)) return FailureText(step.path, GetLastError());
        if (!WithLinesInMain(bytes, step.lines, edited))
            return step.path + L" has no [main] to add the lines to.";
        // The old file now stands at `to` and the edited one at `path`. Made has to come second,
        // as Moved marks `path` as gone.
        tree.Moved(step.path, step.to);
        tree.Made(step.path, false);
        return L"";
    }
    }
    return L"";
}

// --- Doing it ---------------------------------------------------------------

struct Run {
    const FixPlan& plan;
    FileActions& actions;
    std::wstring record;
    // Whether the record was there before the fix, and its size and write time then, for TakeBack
    // to restore.
    bool recordExisted = false;
    uint64_t recordSize = 0;
    uint64_t recordWritten = 0;
    // False until the record's folder exists and the record is begun; an operation made before
    // that is kept in `done` alone.
    bool recordOpen = false;
    std::vector<FileOp> done;
    std::wstring failure;
};

uint64_t SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1
    // and low 5 give 4294967301.
    return uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The record begins this fix: its heading when it is new, then "fix".
bool OpenRecord(Run& run) {
    // The old size and time have to be read before the append changes both.
    run.recordExisted = IsFile(run.record);
    run.recordSize = run.recordExisted ? SizeOf(run.record) : 0;
    run.recordWritten = run.recordExisted ? WrittenTime(run.record) : 0;
    std::string start = (run.recordExisted ? "" : RecordHeading()) + FixLine(run.recordWritten);
    // The operation that made the record's own folder could not be recorded sooner, so its line is
    // written now.
    for (const FileOp& op : run.done) start += RecordLine(op);
    if (!run.actions.Append(run.record, start)) {
        run.failure = FailureText(run.record, GetLastError());
        return false;
    }
    run.recordOpen = true;
    return true;
}

bool Make(Run& run, const FileOp& op, const std::string& bytes) {
    // The line goes into the record before the operation is made, so that a fix cut short midway
    // still leaves its trace. For a move recorded but not made, UndoActions finds the file at its
    // old place and lists nothing.
    if (run.recordOpen && !run.actions.Append(run.record, RecordLine(op))) {
        run.failure = FailureText(run.record, GetLastError());
        return false;
    }
    bool made = false;
    switch (op.kind) {
    case OpKind::Folder: made = run.actions.MakeFolder(op.path); break;
    case OpKind::Move: made = run.actions.Move(op.path, op.to); break;
    case OpKind::Write: made = run.actions.WriteNew(op.path, bytes); break;
    }
    if (!made) {
        run.failure = FailureText(op.path, GetLastError());
        return false;
    }
    // Added before OpenRecord is called, which writes the lines of `done`; should the record fail
    // to open, TakeBack still finds this operation.
    run.done.push_back(op);
    if (!run.recordOpen && Within(run.record, op.path)) return OpenRecord(run);
    return true;
}

bool MoveOp(Run& run, const std::wstring& from, const std::wstring& to) {
    // The file is read for its size and hash only; the undo compares them to tell whether the file
    // has changed since.
    std::string bytes;
    if (!ReadWhole(from, bytes)) {
        run.failure = FailureText(from, GetLastError());
        return false;
    }
    return Make(run, FileOp{OpKind::Move, from, to, bytes.size(), HashOf(bytes)}, "");
}

bool DoStep(Run& run, const FixStep& step) {
    switch (step.kind) {
    case FixStepKind::MakeFolder:
        return Make(run, FileOp{OpKind::Folder, step.path, L"", 0, 0}, "");
    case FixStepKind::Move: return MoveOp(run, step.path, step.to);
    case FixStepKind::AddLines: {
        std::string bytes, edited;
        if (!ReadWhole(step.path, bytes)) {
            run.failure = FailureText(step.path, GetLastError());
            return false;
        }
        WithLinesInMain(bytes, step.lines, edited);
        std::wstring fresh = NewFileOf(step);
        // The edited file is written aside, the old one moved to its kept place, then the new one
        // moved in. The old file is thus moved and not written to, and && stops at the first
        // operation that fails.
        return Make(run, FileOp{OpKind::Write, fresh, L"", edited.size(), HashOf(edited)},
                    edited) &&
               MoveOp(run, step.path, step.to) && MoveOp(run, fresh, step.path);
    }
    }
    return false;
}

// Takes back the operations made, the last first; the record goes back to
// what it was before the fix. Empty when all went back, else a line for
// each file that did not.
std::vector<std::wstring> TakeBack(Run& run) {
    std::vector<std::wstring> left;
    std::vector<std::wstring> folders;
    // Backwards, because an operation can rest on the one before. For AddLines the new file goes
    // from `path` back to its .new name, which frees `path` for the old file, and the .new file is
    // removed last.
    for (auto op = run.done.rbegin(); op != run.done.rend(); ++op) {
        bool back = true;
        switch (op->kind) {
        // Only gathered here: the record may stand in one of these folders, so they are removed
        // after it. The last made comes first, so a folder inside another goes before the outer
        // one.
        case OpKind::Folder: folders.push_back(op->path); break;
        case OpKind::Move: back = run.actions.Move(op->to, op->path); break;
        case OpKind::Write: back = run.actions.RemoveFile(op->path); break;
        }
        if (!back)
            left.push_back(op->kind == OpKind::Move ? op->path + L" stands at " + op->to + L": " +
                                                          FailureText(op->to, GetLastError())
                                                    : FailureText(op->path, GetLastError()));
    }
    if (!left.empty()) return left;  // the record stays, for --undo
    if (run.recordOpen) {
        bool reset = run.recordExisted
                         ? run.actions.CutTo(run.record, run.recordSize, run.recordWritten)
                         : run.actions.RemoveFile(run.record);
        if (!reset) left.push_back(FailureText(run.record, GetLastError()));
    }
    for (const std::wstring& folder : folders) run.actions.RemoveFolder(folder);
    return left;
}

}  // namespace

std::wstring Refusal(const FixPlan& plan) {
    if (plan.steps.empty()) return L"there is nothing to do.";
    // The record stands in the asi folder from the first operation on.
    std::wstring recordFolder = FolderOf(UndoRecordOf(plan.gameFolder));
    const FixStep& first = plan.steps.front();
    if (!IsFolder(recordFolder) &&
        !(first.kind == FixStepKind::MakeFolder && Capitals(first.path) == Capitals(recordFolder)))
        return L"there is no folder " + recordFolder + L" for the undo record.";
    PlannedTree tree;
    for (const FixStep& step : plan.steps) {
        std::wstring why = StepRefusal(plan, tree, step);
        if (!why.empty()) return why;
    }
    return L"";
}

FixResult DoFix(const FixPlan& plan, FileActions& actions) {
    FixResult result;
    std::wstring why = Refusal(plan);
    if (!why.empty()) {
        result.outcome = FixOutcome::Refused;
        result.lines.push_back(L"Nothing was done: " + why);
        return result;
    }
    Run run{plan, actions, UndoRecordOf(plan.gameFolder), false, 0, 0, false, {}, L""};
    // With the folder there, the record opens before the first step. Without it, `ok` starts true
    // and Make opens the record once the first step has made the folder.
    bool ok = !IsFolder(FolderOf(run.record)) || OpenRecord(run);
    for (size_t i = 0; ok && i < plan.steps.size(); ++i) ok = DoStep(run, plan.steps[i]);
    if (ok) {
        result.lines.push_back(L"Done, in the game folder " + plan.gameFolder + L": " +
                               Described(plan) + L".");
        result.lines.push_back(
            L"To take it back, run brawlrune-check.exe --undo (the undo record: " + run.record +
            L").");
        return result;
    }
    std::vector<std::wstring> left = TakeBack(run);
    // A record that could not be reset is in `left` too, so the outcome is then HalfDone even if
    // every file went back.
    result.outcome = left.empty() ? FixOutcome::TakenBack : FixOutcome::HalfDone;
    result.lines.push_back(L"The fix stopped: " + run.failure);
    if (left.empty()) {
        result.lines.push_back(L"Everything it had done is taken back: the files stand as before.");
        return result;
    }
    result.lines.push_back(L"Not everything could be taken back:");
    for (const std::wstring& line : left) result.lines.push_back(L"  " + line);
    result.lines.push_back(L"Run brawlrune-check.exe --undo once that is solved.");
    return result;
}

}  // namespace Check
