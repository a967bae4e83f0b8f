// The rules every fix keeps, and the words for why a file operation failed.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "tools/check/fix/FixPlan.h"

namespace Check {

// The files as they will stand after the steps so far: each path's state
// as the steps leave it, else as it is on the disk.
class PlannedTree {
public:
    struct Entry {
        bool exists = false;
        bool folder = false;
        std::wstring real;  // where its bytes are on the disk now
    };
    Entry At(const std::wstring& path) const;
    void Moved(const std::wstring& from, const std::wstring& to);
    void Made(const std::wstring& path, bool folder);
    void Gone(const std::wstring& path);

private:
    std::map<std::wstring, Entry> changed;  // by the path in capitals
};

// A path in capitals, as Windows compares names.
std::wstring Capitals(const std::wstring& path);

// Why a file in the way stops a move.
std::wstring InTheWay(const std::wstring& path);

// The path made whole, "..\" and "." taken out; empty when Windows cannot.
std::wstring FullPath(const std::wstring& path);

// `path` stands in `folder` (given with its trailing backslash) or below.
bool Within(const std::wstring& path, const std::wstring& folder);

// A file of Brawlrune, which a fix may move: the archive's check, a
// settings file, the engine, a file that is the plugin (its bytes at `real`).
bool IsBrawlruneFile(const std::wstring& name, const std::wstring& real);

// Why a file operation on `path` failed, in words, from Windows' error.
std::wstring FailureText(const std::wstring& path, DWORD error);

}  // namespace Check
