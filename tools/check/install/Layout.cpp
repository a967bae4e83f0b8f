#include "tools/check/install/Layout.h"

#include <windows.h>

#include "platform/Handles.h"
#include "plugin/BindEngine.h"
#include "rules/Settings.h"
#include "tools/check/install/Folders.h"

namespace Check {

namespace {

constexpr const wchar_t* pluginFolderName = L"asi";
constexpr const wchar_t* checkFileName = L"brawlrune-check.exe";

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Anything of the engine's name counts: a folder of that name is the
// engine's report to explain.
bool HoldsEngine(const std::wstring& folder) {
    if (folder.empty()) return false;
    std::wstring path = folder + Utf16(engineLibraryName);
    return GetFileAttributesW(LongPathForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A game folder holds the game's program: any program but this check.
bool HoldsProgram(const std::wstring& folder) {
    if (folder.empty()) return false;
    WIN32_FIND_DATAW entry;
    Platform::FindHandle find(FindFirstFileW((folder + L"*.exe").c_str(), &entry));
    if (!find) return false;
    bool found = false;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !SameName(entry.cFileName, checkFileName))
            found = true;
    } while (!found && FindNextFileW(find.get(), &entry));
    return found;
}

bool IsPluginFolder(const std::wstring& folder) {
    return SameName(FolderName(folder), pluginFolderName);
}

// The game folder: the nearest folder from the check's own upwards that
// holds the engine. Without an engine anywhere, the folder above the asi
// folder the check stands in (or above nested asi folders), when it holds
// the game's program.
std::wstring GameFolderOf(const std::wstring& checkFolder) {
    for (std::wstring folder = checkFolder; !folder.empty(); folder = FolderAbove(folder))
        if (HoldsEngine(folder)) return folder;
    std::wstring folder = checkFolder;
    while (IsPluginFolder(folder)) folder = FolderAbove(folder);
    return folder != checkFolder && HoldsProgram(folder) ? folder : L"";
}

bool HasInstalled(const PluginFiles& plugins) { return plugins.installed < plugins.files.size(); }

// The archive's files beside the check, by name, in the words of a list.
std::wstring FilesToMoveText(const Layout& layout) {
    std::wstring files;
    std::vector<std::wstring> names = FilesToMove(layout);
    for (size_t i = 0; i < names.size(); ++i)
        files += (i == 0 ? L"" : i + 1 == names.size() ? L" and " : L", ") + names[i];
    return files;
}

}  // namespace

std::vector<std::wstring> FilesToMove(const Layout& layout) {
    std::vector<std::wstring> names;
    if (HasInstalled(layout.plugins))
        names.push_back(layout.plugins.files[layout.plugins.installed].name);
    std::wstring settings = Utf16(settingsFileName);
    if (IsFile(layout.checkFolder + settings)) names.push_back(settings);
    names.push_back(checkFileName);
    return names;
}

Layout FindLayout(const std::wstring& checkFolder) {
    Layout layout;
    layout.checkFolder = checkFolder;
    layout.gameFolder = GameFolderOf(checkFolder);
    if (layout.gameFolder.empty()) {
        layout.pluginFolder = checkFolder;
        layout.plugins = FindPluginFiles(checkFolder);
        return layout;
    }
    layout.pluginFolder = layout.gameFolder + pluginFolderName + L"\\";
    if (SameName(layout.pluginFolder, checkFolder)) {
        layout.kind = LayoutKind::Expected;
        layout.plugins = FindPluginFiles(checkFolder);
        return layout;
    }
    // A copy of the check elsewhere: the plugin the engine runs is the one
    // in the asi folder, if any; else the files beside the check are those
    // to move there.
    layout.plugins = FindPluginFiles(layout.pluginFolder);
    layout.kind = LayoutKind::Installed;
    if (HasInstalled(layout.plugins)) return layout;
    PluginFiles beside = FindPluginFiles(checkFolder);
    if (!HasInstalled(beside)) return layout;
    layout.kind = LayoutKind::ToMove;
    layout.plugins = beside;
    return layout;
}

std::wstring CheckedFolderText(const Layout& layout) {
    return SameName(layout.plugins.folder, layout.checkFolder) ? L"this folder"
                                                               : layout.plugins.folder;
}

void TellLayout(const Layout& layout, Report& report) {
    const std::wstring engine = Utf16(engineLibraryName);
    switch (layout.kind) {
    case LayoutKind::Expected: return;
    case LayoutKind::Installed:
        Say(report,
            L"  This copy of the check stands outside the asi folder: it checks the "
            L"plugin in " +
                layout.pluginFolder);
        return;
    case LayoutKind::ToMove: {
        Attention(report, L"The engine loads plugins only from " + layout.pluginFolder +
                              L", not from " + layout.checkFolder + L". Move " +
                              FilesToMoveText(layout) + L" from " + layout.checkFolder + L" into " +
                              layout.pluginFolder);
        std::wstring more = L"    Move nothing else: the other files there stay where they are.";
        if (!IsFolder(layout.pluginFolder))
            more = L"    Make the folder " + std::wstring(pluginFolderName) +
                   L" in the game folder first. Move nothing else.";
        Say(report, more);
        return;
    }
    case LayoutKind::NotInGame:
        Attention(report, L"This is not in the game folder: " + engine +
                              L" is neither here nor in any folder above. Move " +
                              FilesToMoveText(layout) + L" into the " + pluginFolderName +
                              L" folder of the game folder.");
        Say(report, L"    The game folder is the one with the game's program; " + engine +
                        L" belongs there too.");
        return;
    }
}

}  // namespace Check
