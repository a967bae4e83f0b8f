// What the Windows loader does when the game loads a library and looks up
// its exports, worked out from the files alone: no code of any library runs.
// Libraries found outside the system's folders are followed through their
// own imports; the system's libraries are trusted, and only their exports
// are read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/check/engine/PeExportTable.h"
#include "tools/check/engine/PeImage.h"

namespace Check {

// Why a library does not load: the last link of the chain and what to do.
struct LoadProblem {
    std::wstring why;         // after the library's name: "needs X.dll, which is not installed"
    std::wstring toDo;        // one sentence
    bool unreadable = false;  // a file that could not be read, so was not judged
    bool ownFile = false;     // the library's own file is at fault, not one it needs
};

// An export as GetProcAddress or an import finds it, forwarders followed.
struct ExportOutcome {
    bool found = false;
    ExportKind kind = ExportKind::NotExported;  // of the first export that failed
    std::wstring forwardedTo;                   // the library a failed forwarder names
    bool forwardTargetMissing = false;          // that library does not load
    // That library is an API set whose host the check could not read: what
    // it holds is unknowable, and never counted as there.
    bool unknowable = false;
};

struct LoadedLibrary;

class LoaderModel {
public:
    explicit LoaderModel(std::wstring folder);
    ~LoaderModel();
    LoaderModel(const LoaderModel&) = delete;
    LoaderModel& operator=(const LoaderModel&) = delete;

    // The library at `path` loaded under the name `name`; null with `problem`
    // when the loader refuses it.
    LoadedLibrary* LoadFile(const std::wstring& name, const std::wstring& path,
                            LoadProblem& problem);
    ExportOutcome FindByName(LoadedLibrary* library, const std::string& name, int hint = noHint);

private:
    LoadedLibrary* LoadByName(const std::wstring& name, LoadProblem& problem);
    bool LinkImports(LoadedLibrary& library, LoadProblem& problem);
    ExportOutcome Resolve(const ExportFound& found, int depth);

    std::wstring gameFolder;
    std::map<std::wstring, std::unique_ptr<LoadedLibrary>> libraries;  // by lower-case name
};

// What Windows calls an image problem, after a library's name ("is cut short").
std::wstring RefusalText(PeRefusal refusal);

}  // namespace Check
