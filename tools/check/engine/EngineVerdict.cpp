/*
 * Judges whether an engine library would load and offers each export the plugin needs, and puts
 * the result into words for the player. JudgeEngine loads the file into a LoaderModel, looks up
 * the names in engineExportNames one by one and takes the text for the first miss from
 * MissingReason.
 */
#include "tools/check/engine/EngineVerdict.h"

#include "engine/EngineExports.h"
#include "plugin/BindEngine.h"
#include "tools/check/engine/LoaderModel.h"

namespace Check {

namespace {

// Widens byte by byte, which is right for ASCII only.
std::wstring AsciiWide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Why GetProcAddress does not find `name`, when that is more than its absence.
std::wstring MissingReason(const std::string& name, const ExportOutcome& outcome) {
    // Forwarding is looked at first, because the cause then lies in the other library; `kind` is
    // judged only for names that are not forwarded.
    if (!outcome.forwardedTo.empty())
        return AsciiWide(name) + L" is passed on to " + outcome.forwardedTo +
               (outcome.forwardTargetMissing ? L", which is not installed"
                : outcome.unknowable         ? L", which this check cannot read"
                                             : L", which lacks it");
    switch (outcome.kind) {
    case ExportKind::OutOfOrder: return L"its name table is out of order, so Windows misses names";
    case ExportKind::OutOfRange: return L"its export table leads nowhere for some names";
    case ExportKind::Damaged: return L"its export table is damaged";
    default: return L"";
    }
}

}  // namespace

EngineVerdict JudgeEngine(const std::wstring& enginePath, const std::wstring& gameFolder) {
    EngineVerdict verdict;
    LoaderModel loader(gameFolder);
    LoadProblem problem;
    LoadedLibrary* engine = loader.LoadFile(AsciiWide(engineLibraryName), enginePath, problem);
    if (!engine) {
        // A file that could not be read gives Unchecked, not CannotLoad, since nothing is known
        // about it.
        verdict.outcome = problem.unreadable ? EngineOutcome::Unchecked : EngineOutcome::CannotLoad;
        verdict.why = problem.why;
        verdict.toDo = problem.ownFile && !problem.unreadable
                           ? L"Install ScriptDragon into the game folder again from that address."
                           : problem.toDo;
        return verdict;
    }
    for (const char* name : engineExportNames) {
        ExportOutcome outcome = loader.FindByName(engine, name);
        if (outcome.found) continue;
        // Only the first missing name sets the reason, while `missing` collects them all.
        if (verdict.missing.empty()) verdict.why = MissingReason(name, outcome);
        verdict.missing.push_back(name);
    }
    if (verdict.missing.empty()) {
        verdict.outcome = EngineOutcome::Complete;
        return verdict;
    }
    verdict.outcome = EngineOutcome::Incomplete;
    verdict.toDo =
        verdict.why.empty()
            ? L"That " + AsciiWide(engineLibraryName) +
                  L" is too old, or not the engine: install the latest one."
            : L"That " + AsciiWide(engineLibraryName) + L" is damaged: install the latest one.";
    return verdict;
}

}  // namespace Check
