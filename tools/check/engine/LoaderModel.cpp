/*
 * Works out from file contents whether a library loads and whether its exports resolve. LoadFile
 * reads and parses one file, then LinkImports takes each import through LoadByName, which goes
 * back to LoadFile for libraries outside the system's folders, so imports are followed depth
 * first. They share one map keyed by lower-case file name, which also keeps failures and stops
 * circular imports. Export lookups go through Resolve, which follows forwarders and may load more
 * libraries on the way. A caller runs LoadFile first and hands the library it returns to
 * FindByName.
 */
#include "tools/check/engine/LoaderModel.h"

#include <windows.h>

#include "tools/check/engine/FileBytes.h"
#include "tools/check/engine/LibrarySearch.h"
#include "tools/check/engine/PeImports.h"

namespace Check {

namespace {

// Forwarders that lead on and on are taken as broken, as a loop would be.
constexpr int longestForwarderChain = 16;

std::wstring AsciiWide(const std::string& text) {
    return std::wstring(text.begin(), text.end());  // library and export names are ASCII
}

std::wstring Number(unsigned long value) { return std::to_wstring(value); }

ExportOutcome Present() {
    ExportOutcome outcome;
    outcome.found = true;
    outcome.kind = ExportKind::Function;
    return outcome;
}

ExportOutcome Unknowable() {
    ExportOutcome outcome;
    outcome.unknowable = true;
    return outcome;
}

}  // namespace

// One entry of the model's map: a usable library, one still being linked, or a failed one whose
// `problem` says why. `image` points into `bytes`, so `bytes` must not be changed or resized once
// the image is read.
struct LoadedLibrary {
    std::wstring name;
    std::wstring path;
    bool system = false;
    bool trusted = false;     // a system library not read: every function counts as there
    bool unknowable = false;  // an API set whose host was not read: no function counts

    std::vector<uint8_t> bytes;
    PeImage image;
    bool failed = false;
    LoadProblem problem;
};

std::wstring RefusalText(PeRefusal refusal) {
    switch (refusal) {
    case PeRefusal::None: return L"loads";
    case PeRefusal::Empty: return L"is empty";
    case PeRefusal::NotWindows: return L"is not a Windows library";
    case PeRefusal::SixtyFourBit: return L"is a 64-bit library; the game needs a 32-bit one";
    case PeRefusal::OtherProcessor: return L"is not a library for this game's processor";
    case PeRefusal::DamagedHeaders: return L"has damaged headers";
    case PeRefusal::CutShort: return L"is cut short (a broken download?)";
    }
    return L"";
}

LoaderModel::LoaderModel(std::wstring folder) : gameFolder(std::move(folder)) {}
// Defined here because destroying the map's unique_ptr entries needs the complete LoadedLibrary,
// which the header only declares.
LoaderModel::~LoaderModel() = default;

LoadedLibrary* LoaderModel::LoadFile(const std::wstring& name, const std::wstring& path,
                                     LoadProblem& problem) {
    auto library = std::make_unique<LoadedLibrary>();
    library->name = name;
    library->path = path;
    LoadedLibrary* loaded = library.get();
    // Entered before its imports are linked: when A imports B and B imports A, the inner lookup
    // finds A here instead of loading it again without end. The map now owns the library; `loaded`
    // stays valid because moving the unique_ptr does not move the object.
    libraries[LowerCase(LibraryFileName(name))] = std::move(library);
    DWORD error = 0;
    if (!ReadFileBytes(path, loaded->bytes, error)) {
        loaded->failed = true;
        loaded->problem = {L"could not be read (Windows error " + Number(error) + L")",
                           L"Close the programs that use it and run this check again.", true, true};
        problem = loaded->problem;
        return nullptr;
    }
    loaded->image = ReadPeImage(loaded->bytes.data(), loaded->bytes.size());
    if (loaded->image.refusal != PeRefusal::None) {
        loaded->failed = true;
        loaded->problem = {RefusalText(loaded->image.refusal),
                           L"Replace " + path + L" with a sound copy.", false, true};
        problem = loaded->problem;
        return nullptr;
    }
    if (!LinkImports(*loaded, problem)) {
        // The failed entry stays in the map, so a later import of this name gets the same problem
        // without the file being read again.
        loaded->failed = true;
        loaded->problem = problem;
        return nullptr;
    }
    return loaded;
}

// Answers from the map when the name was met before, and searches the disk only otherwise. Null
// comes with the problem recorded for that name.
LoadedLibrary* LoaderModel::LoadByName(const std::wstring& name, LoadProblem& problem) {
    std::wstring file = LibraryFileName(name);
    auto known = libraries.find(LowerCase(file));
    if (known != libraries.end()) {
        // A library met again, also one still being linked (imports may go round).
        if (!known->second->failed) return known->second.get();
        problem = known->second->problem;
        return nullptr;
    }
    FoundLibrary found = FindLibrary(file, gameFolder);
    if (!found.found) {
        problem = {L"is not installed", InstallAdvice(file)};
        auto missing = std::make_unique<LoadedLibrary>();
        missing->name = file;
        missing->failed = true;
        missing->problem = problem;
        libraries[LowerCase(file)] = std::move(missing);
        return nullptr;
    }
    // Only a library from outside the system's folders has its own imports followed. A system one
    // is entered with its exports alone, so it cannot fail at this point.
    if (!found.system) return LoadFile(file, found.path, problem);
    auto library = std::make_unique<LoadedLibrary>();
    library->name = file;
    library->path = found.path;
    library->system = true;
    DWORD error = 0;
    // A system library that cannot be read is trusted to have everything;
    // an API set's host that cannot be read leaves its functions unknown.
    if (!found.path.empty() && ReadFileBytes(found.path, library->bytes, error))
        library->image = ReadPeImage(library->bytes.data(), library->bytes.size());
    else if (IsApiSet(file))
        library->unknowable = true;
    else
        library->trusted = true;
    LoadedLibrary* loaded = library.get();
    libraries[LowerCase(file)] = std::move(library);
    return loaded;
}

// Stops at the first library that does not load or the first function that is not found, and
// reports that one in `problem`. A function that is forwarded elsewhere must resolve to its final
// target to count as found.
bool LoaderModel::LinkImports(LoadedLibrary& library, LoadProblem& problem) {
    std::vector<PeImport> imports;
    if (!ReadPeImports(library.image, imports)) {
        problem = {L"has a damaged import table",
                   L"Replace " + library.path + L" with a sound copy.", false, true};
        return false;
    }
    for (const PeImport& import : imports) {
        LoadProblem inner;
        LoadedLibrary* from = LoadByName(AsciiWide(import.library), inner);
        if (!from) {
            // The reason grows by one link per level: if C.dll is absent, B's problem reads "needs
            // C.dll, which is not installed", and A's becomes "needs B.dll, which needs C.dll,
            // which is not installed". The advice stays that of the deepest failure.
            problem = inner;
            problem.why =
                L"needs " + LibraryFileName(AsciiWide(import.library)) + L", which " + inner.why;
            problem.ownFile = false;
            return false;
        }
        for (const PeImportedFunction& function : import.functions) {
            // For an ordinal of an unknowable library none of the branches below applies, so
            // `found` stays false and the import fails.
            ExportOutcome outcome;
            if (!function.byOrdinal)
                outcome = FindByName(from, function.name, function.hint);
            else if (from->trusted)
                outcome = Present();
            else if (!from->unknowable)
                outcome = Resolve(FindExportByOrdinal(from->image, function.ordinal), 0);
            if (outcome.found) continue;
            std::wstring what = function.byOrdinal ? L"function #" + Number(function.ordinal)
                                                   : AsciiWide(function.name);
            problem.why =
                L"needs " + what + L" of " + from->name +
                (from->unknowable ? L", which this check cannot read" : L", which lacks it");
            problem.toDo = from->system ? L"It is made for a newer Windows than this one."
                                        : L"Replace " + from->path + L" with the one it needs.";
            problem.ownFile = false;
            return false;
        }
    }
    return true;
}

ExportOutcome LoaderModel::FindByName(LoadedLibrary* library, const std::string& name, int hint) {
    if (library->trusted) return Present();
    if (library->unknowable) return Unknowable();
    return Resolve(FindExportByName(library->image, name, hint), 0);
}

// `depth` counts the forwarders already followed. Sixteen are followed at most; one met at depth
// 16 is reported as Damaged, which ends a loop such as A.f to B.f and back to A.f.
ExportOutcome LoaderModel::Resolve(const ExportFound& found, int depth) {
    ExportOutcome outcome;
    outcome.kind = found.kind;
    if (found.kind == ExportKind::Function) {
        outcome.found = true;
        return outcome;
    }
    if (found.kind != ExportKind::Forwarded) return outcome;
    // Split at the last dot, as the library's part may hold dots itself: "my.lib.Open" gives
    // "my.lib" and "Open", and the library looked up is "my.lib.dll".
    size_t dot = found.forwarder.rfind('.');
    if (dot == std::string::npos || depth >= longestForwarderChain) {
        outcome.kind = ExportKind::Damaged;
        return outcome;
    }
    std::string target = found.forwarder.substr(0, dot), function = found.forwarder.substr(dot + 1);
    // The loader adds ".dll" to a forwarder's library, whatever its name.
    outcome.forwardedTo = AsciiWide(target) + L".dll";
    LoadProblem ignored;
    LoadedLibrary* to = LoadByName(outcome.forwardedTo, ignored);
    if (!to) {
        outcome.forwardTargetMissing = true;
        return outcome;
    }
    if (to->trusted) return Present();
    if (to->unknowable) {
        outcome.unknowable = true;
        return outcome;
    }
    // A function part such as "#7" is looked up as ordinal 7, anything else as a name.
    ExportFound next = !function.empty() && function[0] == '#'
                           ? FindExportByOrdinal(to->image, uint32_t(atol(function.c_str() + 1)))
                           : FindExportByName(to->image, function);
    ExportOutcome further = Resolve(next, depth + 1);
    // Names the library where the chain broke. When A forwards to B and B to C, which lacks the
    // function, the inner call fills in C and the outer one leaves it alone.
    if (!further.found && further.forwardedTo.empty()) further.forwardedTo = to->name;
    return further;
}

}  // namespace Check
