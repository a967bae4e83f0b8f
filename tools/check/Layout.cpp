/*
 * Works out which folder is the game folder from the names and contents of the check's folder and
 * the two above it, then words the advice for the player. FindLayout tests the known arrangements
 * in a fixed order and returns the first that fits; TellLayout later turns that kind into a
 * finding and the move that mends it. Folder strings carry a trailing backslash throughout, so
 * names are appended directly, and an empty string stands for a folder that does not exist.
 */
#include "tools/check/Layout.h"

#include <windows.h>

#include "plugin/BindEngine.h"
#include "tools/check/InstallCheck.h"

namespace Check {

namespace {

constexpr const wchar_t* pluginFolderName = L"asi";
constexpr const wchar_t* checkFileName = L"brawlrune-check.exe";
constexpr const wchar_t* archivePrefix = L"brawlrune";
constexpr const wchar_t* filesToMove = L"brawlrune.asi, brawlrune.ini and brawlrune-check.exe";

// Compares without regard to case, as Windows does for file names, so "ASI" matches "asi". A
// failed comparison returns 0 and counts as different.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Anything of the engine's name counts: a folder of that name is the
// engine's report to explain.
bool HoldsEngine(const std::wstring& folder) {
    // With an empty folder the path would be the bare file name, which Windows looks up in the
    // current directory.
    if (folder.empty()) return false;
    std::wstring path = folder + Utf16(engineLibraryName);
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A game folder holds the game's program: any program but this check.
bool HoldsProgram(const std::wstring& folder) {
    if (folder.empty()) return false;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*.exe").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        // The check's own program must not count, or a copy of it beside an asi folder would pass
        // that place off as a game folder. A folder named like a program does not count either.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !SameName(entry.cFileName, checkFileName))
            found = true;
    } while (!found && FindNextFileW(find, &entry));
    FindClose(find);
    return found;
}

// Windows' "Extract All" names the folder after the archive: brawlrune-1.1.0.
bool IsArchiveFolder(const std::wstring& folder) {
    std::wstring name = FolderName(folder);
    // Only the first nine characters are compared, so "Brawlrune-1.1.0" and plain "brawlrune" both
    // match. The length test keeps out shorter names, the empty one included.
    size_t prefix = std::wstring(archivePrefix).size();
    return name.size() >= prefix && SameName(name.substr(0, prefix), archivePrefix);
}

// The plugin folder is built from the game folder and need not exist yet: for a flat install in
// "C:\Game\" it is "C:\Game\asi\".
Layout InGame(LayoutKind kind, const std::wstring& checkFolder, const std::wstring& game) {
    return {kind, checkFolder, game, game + pluginFolderName + L"\\"};
}

}  // namespace

std::wstring FolderName(const std::wstring& folder) {
    if (folder.size() < 2) return L"";
    size_t end = folder.size() - 1;
    // The search starts before the trailing backslash. In "C:\Game\asi\" end is 11 and the
    // backslash found is at 7, so three characters from 8 on give "asi"; "C:\" has no earlier
    // backslash and gives "C:".
    size_t backslash = folder.rfind(L'\\', end - 1);
    return backslash == std::wstring::npos ? folder.substr(0, end)
                                           : folder.substr(backslash + 1, end - backslash - 1);
}

Layout FindLayout(const std::wstring& checkFolder) {
    std::wstring above = FolderAbove(checkFolder);
    std::wstring twoAbove = FolderAbove(above);
    bool inAsi = SameName(FolderName(checkFolder), pluginFolderName);
    // An engine two folders up outranks a program beside the asi folder, so an archive unpacked
    // inside the game folder is not taken for the game. The program decides only when neither
    // folder has the engine, which lets an install that merely lacks its engine still count as
    // expected.
    if (inAsi && (HoldsEngine(above) || (!HoldsEngine(twoAbove) && HoldsProgram(above))))
        return InGame(LayoutKind::Expected, checkFolder, above);
    if (!inAsi && HoldsEngine(checkFolder))
        return InGame(LayoutKind::Flat, checkFolder, checkFolder);
    if (inAsi && HoldsEngine(twoAbove)) return InGame(LayoutKind::OwnFolder, checkFolder, twoAbove);
    if (!inAsi && HoldsEngine(above)) return InGame(LayoutKind::OtherFolder, checkFolder, above);
    // Without a game folder, the check's own folder serves as the plugin folder, so the files
    // beside the check can still be examined.
    return {LayoutKind::NotInGame, checkFolder, L"", checkFolder};
}

void TellLayout(const Layout& layout, Report& report) {
    const std::wstring& check = layout.checkFolder;
    std::wstring above = FolderAbove(check);
    switch (layout.kind) {
    case LayoutKind::Expected: return;
    // The check stands in the asi folder of the unpacked archive, so the folder above it is the
    // one whose contents must move.
    case LayoutKind::OwnFolder:
        Attention(report, L"Brawlrune was unpacked into a folder of its own, " + above +
                              L", where the game does not look. Move the contents of " +
                              FolderName(above) + L" into the game folder " + layout.gameFolder);
        Say(report,
            L"    They are the asi folder and brawlrune-readme.txt; an asi folder "
            L"already there takes the files in.");
        return;
    case LayoutKind::Flat:
        Attention(report,
                  L"Brawlrune's files are in the game folder itself, where the engine "
                  L"loads no plugin. Move " +
                      std::wstring(filesToMove) + L" into " + layout.pluginFolder);
        Say(report, L"    Make the folder " + std::wstring(pluginFolderName) +
                        L" there if there is none: the engine loads plugins from it only.");
        return;
    case LayoutKind::OtherFolder:
        Attention(report, L"The engine loads plugins only from the " +
                              std::wstring(pluginFolderName) +
                              L" folder of the game folder, not from " + check + L". Move " +
                              filesToMove + L" into " + layout.pluginFolder);
        return;
    case LayoutKind::NotInGame:
        // The text ends in "folder of" because the sentence below closes with "the game folder".
        // In an asi folder it is replaced: under "brawlrune-1.1.0" the contents of that folder are
        // to move, under any other parent only the asi folder and the readme, as the parent may
        // hold unrelated files.
        std::wstring move = L"brawlrune.asi, brawlrune.ini and brawlrune-check.exe into the " +
                            std::wstring(pluginFolderName) + L" folder of";
        if (SameName(FolderName(check), pluginFolderName))
            move = IsArchiveFolder(above) ? L"the contents of " + FolderName(above) + L" into"
                                          : L"this asi folder and brawlrune-readme.txt into";
        Attention(report, L"This is not in the game folder: " + Utf16(engineLibraryName) +
                              L" is neither here nor in the two folders above. Move " + move +
                              L" the game folder.");
        Say(report, L"    The game folder is the one with the game's program; " +
                        Utf16(engineLibraryName) + L" belongs there too.");
        return;
    }
}

}  // namespace Check
