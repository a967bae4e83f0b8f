/*
 * Lets a list of file steps be checked as a whole before the disk is touched. PlannedTree keeps
 * what the steps so far would change and asks the disk only about paths it holds no entry for. Its
 * keys are paths in capitals but otherwise as spelled, so a file has to be spelled alike from step
 * to step. The functions beside it settle which places and files a fix may touch, and put Windows
 * errors into words.
 */
#include "tools/check/fix/FixRules.h"

#include "plugin/BindEngine.h"
#include "rules/Settings.h"
#include "tools/check/install/Folders.h"
#include "tools/check/install/PluginFiles.h"
#include "tools/check/report/Report.h"

namespace Check {

namespace {

constexpr const wchar_t* checkFileName = L"brawlrune-check.exe";
constexpr const wchar_t* settingsStem = L"brawlrune";
constexpr const wchar_t* settingsMark = L".ini";

}  // namespace

std::wstring Capitals(const std::wstring& path) {
    std::wstring upper = path;
    if (!upper.empty()) CharUpperBuffW(upper.data(), DWORD(upper.size()));
    return upper;
}

std::wstring InTheWay(const std::wstring& path) {
    return path +
           L" is in the way: the check never replaces a file. Move or rename it, then "
           L"run the check again.";
}

std::wstring FullPath(const std::wstring& path) {
    // Asked with no buffer, Windows gives the length with the closing null; the second call gives
    // it without, and the resize drops the spare character: for C:\a first 5, then 4.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return L"";
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return full;
}

PlannedTree::Entry PlannedTree::At(const std::wstring& path) const {
    auto found = changed.find(Capitals(path));
    if (found != changed.end()) return found->second;
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    Entry entry;
    entry.exists = attributes != INVALID_FILE_ATTRIBUTES;
    entry.folder = entry.exists && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    entry.real = entry.exists ? path : L"";
    return entry;
}

// The entry keeps its `real` on the way: after A is moved to B, At(B).real is still A, where the
// bytes can be read now. At(from) has to be read before Gone blanks it.
void PlannedTree::Moved(const std::wstring& from, const std::wstring& to) {
    changed[Capitals(to)] = At(from);
    Gone(from);
}

void PlannedTree::Made(const std::wstring& path, bool folder) {
    changed[Capitals(path)] = Entry{true, folder, path};
}

// A blank entry is stored, none erased: without one, At would ask the disk, where the file still
// stands.
void PlannedTree::Gone(const std::wstring& path) { changed[Capitals(path)] = Entry{}; }

bool Within(const std::wstring& path, const std::wstring& folder) {
    std::wstring full = Capitals(FullPath(path));
    std::wstring root = Capitals(FullPath(folder));
    // The root must end in a backslash, else C:\Game would also match C:\GameOld\x. The folder
    // itself is not within: the path has to be longer.
    if (root.empty() || root.back() != L'\\' || full.size() <= root.size()) return false;
    return full.compare(0, root.size(), root) == 0;
}

bool IsBrawlruneFile(const std::wstring& name, const std::wstring& real) {
    std::wstring upper = Capitals(name);
    if (upper == Capitals(checkFileName) || upper == Capitals(Utf16(engineLibraryName)))
        return true;
    // The mark may stand anywhere after the stem, so brawlrune.ini.bak counts too.
    if (upper.rfind(Capitals(settingsStem), 0) == 0 &&
        upper.find(Capitals(settingsMark)) != std::wstring::npos)
        return true;
    return !real.empty() && ReadPluginFile(FolderOf(real), FileNameOf(real)).brawlrune;
}

std::wstring FailureText(const std::wstring& path, DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return path +
               L" is held open by another program, perhaps the game: quit the game and "
               L"every program that may use the file, then try again.";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return L"Windows refused the change of " + path +
               L": you have no right to change files there, or the file is read-only.";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return L"the disk is full: there is no room for " + path + L".";
    case ERROR_NOT_SAME_DEVICE:
        return path + L" is on another drive than the game: move it yourself.";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return path + L" is in the way: the check never replaces a file.";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return path + L" is not there any more.";
    default: return L"Windows error " + Number(int64_t(error)) + L" on " + path + L".";
    }
}

}  // namespace Check
