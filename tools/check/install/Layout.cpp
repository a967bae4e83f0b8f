#include "tools/check/install/Layout.h"

#include <windows.h>

#include "platform/Handles.h"
#include "plugin/BindEngine.h"
#include "rules/Settings.h"
#include "tools/check/install/Folders.h"

namespace Check {

namespace {

constexpr const wchar_t* managerFileName = L"meta.ini";
constexpr const wchar_t* archiveExtension = L".zip";

bool EndsWithName(const std::wstring& name, const std::wstring& end) {
    return name.size() >= end.size() && SameName(name.substr(name.size() - end.size()), end);
}

// The first program of a folder that is not this check; empty when none.
std::wstring ProgramIn(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    Platform::FindHandle find(FindFirstFileW(LongPathForm(folder + L"*.exe").c_str(), &entry));
    if (!find) return L"";
    std::wstring program;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !SameName(entry.cFileName, checkFileName))
            program = entry.cFileName;
    } while (program.empty() && FindNextFileW(find.get(), &entry));
    return program;
}

// The nearest folder from the check's own upwards that the game starts
// from. A program alone does not make one: a folder of downloads holds
// installers.
std::wstring GameFolderOf(const std::wstring& checkFolder) {
    for (std::wstring folder = checkFolder; !folder.empty(); folder = FolderAbove(folder))
        if (HoldsGame(folder)) return folder;
    return L"";
}

// The folder below `top` (exclusive), from the check's own upwards, that
// holds a mod manager's meta.ini; all folders up to the root without a top.
std::wstring ManagerFolderOf(const std::wstring& checkFolder, const std::wstring& top) {
    for (std::wstring folder = checkFolder; !folder.empty() && !SameName(folder, top);
         folder = FolderAbove(folder))
        if (IsFile(folder + managerFileName)) return folder;
    return L"";
}

std::wstring ArchiveOf(const std::wstring& checkFolder) {
    for (std::wstring folder = checkFolder; !folder.empty(); folder = FolderAbove(folder))
        if (EndsWithName(FolderName(folder), archiveExtension)) return FolderName(folder);
    return L"";
}

bool HoldsEngineFile(const std::wstring& folder) {
    return IsFile(folder + Utf16(engineLibraryName));
}

// The subfolders of a folder, each with its trailing backslash.
std::vector<std::wstring> SubfoldersOf(const std::wstring& folder) {
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW entry;
    Platform::FindHandle find(FindFirstFileW(LongPathForm(folder + L"*").c_str(), &entry));
    if (!find) return folders;
    do {
        std::wstring name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
            folders.push_back(folder + name + L"\\");
    } while (FindNextFileW(find.get(), &entry));
    return folders;
}

// Where players put the engine when the game does not load it: in the asi
// folder (or one inside it), in the folders between the check and the game
// folder, one folder up, in the data folder, in a folder of its own in the
// game folder (two levels deep at most: an unpacked engine archive).
std::wstring MisplacedEngineOf(const Layout& layout) {
    const std::wstring& game = layout.gameFolder;
    const std::wstring asi = game + pluginFolderName + L"\\";
    std::vector<std::wstring> places = {asi, asi + pluginFolderName + L"\\"};
    for (std::wstring folder = layout.checkFolder; !folder.empty() && !SameName(folder, game);
         folder = FolderAbove(folder))
        places.push_back(folder);
    places.push_back(FolderAbove(game));
    places.push_back(game + dataFolderName + L"\\");
    places.push_back(game + dataFolderName + L"\\" + pluginFolderName + L"\\");
    for (const std::wstring& place : places)
        if (!place.empty() && HoldsEngineFile(place)) return place;
    for (const std::wstring& folder : SubfoldersOf(game)) {
        if (HoldsEngineFile(folder)) return folder;
        for (const std::wstring& inner : SubfoldersOf(folder))
            if (HoldsEngineFile(inner)) return inner;
    }
    return L"";
}

bool HasInstalled(const PluginFiles& plugins) { return plugins.installed < plugins.files.size(); }

// The archive's files beside the check, by name, into the asi folder.
Moves PluginFilesToMove(const Layout& layout) {
    std::vector<std::wstring> names;
    if (HasInstalled(layout.plugins))
        names.push_back(layout.plugins.files[layout.plugins.installed].name);
    std::wstring settings = Utf16(settingsFileName);
    if (IsFile(layout.checkFolder + settings)) names.push_back(settings);
    names.push_back(checkFileName);
    Moves moves;
    for (const std::wstring& name : names)
        moves.push_back({layout.checkFolder, name, layout.pluginFolder, name});
    return moves;
}

// Where the check stands against the game folder, and which plugin files
// are the ones checked.
void PlaceCheck(Layout& layout) {
    layout.pluginFolder = layout.gameFolder + pluginFolderName + L"\\";
    if (SameName(layout.pluginFolder, layout.checkFolder)) {
        layout.kind = LayoutKind::Expected;
        layout.plugins = FindPluginFiles(layout.checkFolder);
        return;
    }
    // A copy of the check elsewhere: the plugin the engine runs is the one
    // in the asi folder, if any; else the files beside the check are those
    // to move there.
    layout.plugins = FindPluginFiles(layout.pluginFolder);
    layout.kind = LayoutKind::Installed;
    if (HasInstalled(layout.plugins)) return;
    PluginFiles beside = FindPluginFiles(layout.checkFolder);
    if (!HasInstalled(beside)) return;
    layout.kind = LayoutKind::ToMove;
    layout.plugins = beside;
    layout.moves = PluginFilesToMove(layout);
}

}  // namespace

bool HoldsGame(const std::wstring& folder) {
    return !folder.empty() && IsFolder(folder + dataFolderName) && !ProgramIn(folder).empty();
}

Layout FindLayout(const std::wstring& checkFolder) {
    Layout layout;
    layout.checkFolder = checkFolder;
    layout.gameFolder = GameFolderOf(checkFolder);
    layout.managerFolder = ManagerFolderOf(checkFolder, layout.gameFolder);
    if (layout.gameFolder.empty() || !layout.managerFolder.empty()) {
        layout.kind = layout.managerFolder.empty() ? LayoutKind::NotInGame : LayoutKind::ModManager;
        layout.insideArchive = ArchiveOf(checkFolder);
        layout.pluginFolder = checkFolder;
        layout.plugins = FindPluginFiles(checkFolder);
    } else {
        PlaceCheck(layout);
    }
    if (layout.gameFolder.empty()) return layout;
    layout.gameProgram = ProgramIn(layout.gameFolder);
    const std::wstring engine = Utf16(engineLibraryName);
    if (!IsFile(layout.gameFolder + engine) && !IsFolder(layout.gameFolder + engine)) {
        layout.misplacedEngine = MisplacedEngineOf(layout);
        if (!layout.misplacedEngine.empty())
            layout.moves.push_back({layout.misplacedEngine, engine, layout.gameFolder, engine});
    }
    return layout;
}

bool ChecksTheGame(const Layout& layout) {
    return layout.kind != LayoutKind::NotInGame && layout.kind != LayoutKind::ModManager;
}

std::wstring CheckedFolderText(const Layout& layout) {
    return SameName(layout.plugins.folder, layout.checkFolder) ? L"this folder"
                                                               : layout.plugins.folder;
}

namespace {

void TellNoGame(const Layout& layout, Report& report) {
    std::wstring where = layout.insideArchive.empty()
                             ? L"no folder from here upwards holds a game's program with its " +
                                   std::wstring(dataFolderName) + L" folder beside it."
                             : L"this runs inside the archive " + layout.insideArchive +
                                   L", which Windows opened into a temporary folder.";
    Attention(report, L"This is not a game folder: " + where);
    Say(report,
        L"    The archive's files belong in GAME\\asi\\, GAME the folder of the game's "
        L"program. Unpack the archive into GAME and run brawlrune-check.exe there, "
        L"from GAME\\asi\\.");
}

void TellManager(const Layout& layout, Report& report) {
    Attention(report, L"This is a mod manager's folder, not the game folder: " +
                          layout.managerFolder + L" holds its " + managerFileName +
                          L". Move nothing here: the manager puts these files into the game.");
    std::wstring asi =
        layout.gameFolder.empty() ? L"GAME\\asi\\" : layout.gameFolder + pluginFolderName + L"\\";
    Say(report, L"    After that, run the check from the game's asi folder, " + asi);
}

}  // namespace

void TellLayout(const Layout& layout, Report& report) {
    switch (layout.kind) {
    case LayoutKind::Expected: return;
    case LayoutKind::Installed:
        Say(report,
            L"  This copy of the check stands outside the asi folder: it checks the "
            L"plugin in " +
                layout.pluginFolder);
        return;
    case LayoutKind::ToMove: {
        Moves plugin;
        for (const Move& move : layout.moves)
            if (SameName(move.to, layout.pluginFolder)) plugin.push_back(move);
        Attention(report, L"The engine loads plugins only from " + layout.pluginFolder +
                              L", not from " + layout.checkFolder + L". Move " + NamesOf(plugin) +
                              L" from " + layout.checkFolder + L" into " + layout.pluginFolder);
        std::wstring more = L"    Move nothing else: the other files there stay where they are.";
        if (!IsFolder(layout.pluginFolder))
            more = L"    Make the folder " + std::wstring(pluginFolderName) +
                   L" in the game folder first. Move nothing else.";
        Say(report, more);
        return;
    }
    case LayoutKind::NotInGame: TellNoGame(layout, report); return;
    case LayoutKind::ModManager: TellManager(layout, report); return;
    }
}

}  // namespace Check
