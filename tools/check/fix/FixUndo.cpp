/*
 * Takes back the last recorded fix in two passes. UndoLastFix reads the undo record, and
 * UndoActions walks the fix's operations backwards on a PlannedTree and lists what has to be moved
 * or removed, or gives the reason against it. Only when there is no reason are the listed actions
 * carried out, in that same order; then the record is reset and the folders are removed.
 */
#include "tools/check/fix/FixUndo.h"

#include <windows.h>

#include <set>

#include "tools/check/fix/FixRules.h"
#include "tools/check/fix/UndoRecord.h"
#include "tools/check/install/Folders.h"

namespace Check {

namespace {

// A file that cannot be read counts as no match. The size is compared first, which spares the hash
// when it differs.
bool Matches(const std::wstring& real, const FileOp& op) {
    std::string bytes;
    return ReadWhole(real, bytes) && bytes.size() == op.size && HashOf(bytes) == op.hash;
}

struct UndoAction {
    OpKind kind;  // Move: back from `to` to `path`; Write: the file removed
    std::wstring path, to;
};

// The actions that take the fix back, the last operation first; empty `why`
// when the files are as the fix left them (or as far as it got).
std::vector<UndoAction> UndoActions(const RecordedFix& fix, std::vector<std::wstring>& folders,
                                    std::wstring& why) {
    std::vector<UndoAction> undo;
    // Shows each operation the files as the actions listed so far will leave them. After an
    // AddLines step the edited file stands at `path` on the disk; once its way back is listed, the
    // tree shows `path` free for the old file, and the check of the Write reads the edited bytes
    // through `real`, still at `path`.
    PlannedTree tree;
    for (auto op = fix.ops.rbegin(); op != fix.ops.rend() && why.empty(); ++op) {
        PlannedTree::Entry at = tree.At(op->path);
        switch (op->kind) {
        case OpKind::Folder:
            // A folder that is gone is passed over and is no reason to refuse.
            if (at.exists && at.folder) folders.push_back(op->path);
            break;
        case OpKind::Write:
            if (!at.exists) break;
            if (at.folder || !Matches(at.real, *op)) {
                why = op->path + L" has changed since the fix made it.";
                break;
            }
            undo.push_back({OpKind::Write, op->path, L""});
            tree.Gone(op->path);
            break;
        case OpKind::Move: {
            // Three cases: the file stands at `to` and `path` is free, so it is to be moved back;
            // it stands at `path` and `to` is free, so the move was not made or is already taken
            // back, and nothing is listed; anything else gives a reason.
            PlannedTree::Entry moved = tree.At(op->to);
            if (moved.exists && !moved.folder && !at.exists && Matches(moved.real, *op)) {
                undo.push_back({OpKind::Move, op->path, op->to});
                tree.Moved(op->to, op->path);
            } else if (!(at.exists && !at.folder && !moved.exists && Matches(at.real, *op))) {
                why = moved.exists ? op->to +
                                         L" is not the file the fix put there: it has "
                                         L"changed since."
                                   : op->to + L" is not where the fix put it: it was moved since.";
                if (moved.exists && at.exists) why = InTheWay(op->path);
            }
            break;
        }
        }
    }
    return undo;
}

}  // namespace

UndoResult UndoLastFix(const std::wstring& gameFolder, FileActions& actions) {
    UndoResult result;
    if (gameFolder.empty()) {
        result.outcome = UndoOutcome::NothingToUndo;
        result.lines.push_back(L"There is no fix to take back: this is in no game folder.");
        return result;
    }
    std::wstring record = UndoRecordOf(gameFolder);
    std::string text;
    if (!IsFile(record)) {
        result.outcome = UndoOutcome::NothingToUndo;
        result.lines.push_back(L"There is no fix to take back: there is no undo record " + record);
        return result;
    }
    RecordedFix fix;
    std::wstring why;
    if (!ReadWhole(record, text)) why = FailureText(record, GetLastError());
    std::vector<std::wstring> folders;
    std::vector<UndoAction> undo;
    if (why.empty() && LastFixOf(text, fix, why)) undo = UndoActions(fix, folders, why);
    if (!why.empty()) {
        result.outcome = UndoOutcome::Refused;
        result.lines.push_back(L"Nothing was changed: the undo record " + record +
                               L" no longer matches the files: " + why);
        return result;
    }
    std::set<std::wstring> written;
    for (const FileOp& op : fix.ops)
        if (op.kind == OpKind::Write) written.insert(Capitals(op.path));
    for (const UndoAction& action : undo) {
        // For a move, `to` is where the file stands and `path` where it goes.
        bool done = action.kind == OpKind::Move ? actions.Move(action.to, action.path)
                                                : actions.RemoveFile(action.path);
        if (!done) {
            result.outcome = UndoOutcome::Stopped;
            result.lines.push_back(
                L"The undo stopped: " +
                FailureText(action.kind == OpKind::Move ? action.to : action.path, GetLastError()));
            result.lines.push_back(
                L"Run brawlrune-check.exe --undo again once that is solved: "
                L"it goes on from there.");
            return result;
        }
        // The new settings file's way back to where it was written is no
        // move of the player's.
        if (action.kind != OpKind::Move || written.count(Capitals(action.path))) continue;
        result.lines.push_back(L"  moved " + action.to + L" back to " + action.path);
        result.moved.emplace_back(action.to, action.path);
    }
    // Reset only after the actions went through: an undo that stops returns above and leaves the
    // record as it was. A failure here adds a line but keeps the outcome Done.
    bool reset = fix.onlyFix ? actions.RemoveFile(record)
                             : actions.CutTo(record, fix.start, fix.recordWritten);
    if (!reset) result.lines.push_back(FailureText(record, GetLastError()));
    // These come after the record, which may stand in one of them.
    for (const std::wstring& folder : folders)
        if (IsFolder(folder) && !actions.RemoveFolder(folder))
            result.lines.push_back(L"  " + folder + L" is left: it is not empty.");
    // Put in front only now, so that an undo that stopped does not carry this heading.
    result.lines.insert(result.lines.begin(), L"The last fix is taken back:");
    return result;
}

}  // namespace Check
