/*
 * Collects settings files that a player may have edited although the plugin does not read them.
 * UnreadSettingsFiles first searches the folder of iniPath for misnamed files, which
 * LooksLikeSettingsEdit tells by name alone, then looks for the settings' proper name in three
 * other folders.
 */
#include "tools/check/install/SettingsFiles.h"

#include <windows.h>

#include <algorithm>

#include "platform/Handles.h"
#include "rules/Settings.h"
#include "tools/check/install/Folders.h"

namespace Check {

namespace {

bool StartsWithName(const std::wstring& name, const std::wstring& start) {
    return name.size() >= start.size() && SameName(name.substr(0, start.size()), start);
}

bool EndsWithName(const std::wstring& name, const std::wstring& end) {
    return name.size() >= end.size() && SameName(name.substr(name.size() - end.size()), end);
}

constexpr const wchar_t* pluginStem = L"brawlrune";

}  // namespace

bool LooksLikeSettingsEdit(const std::wstring& name) {
    const std::wstring settings = Utf16(settingsFileName);
    // The proper name is excluded first, since it also starts with the stem and ends in .ini.
    if (SameName(name, settings) || !StartsWithName(name, pluginStem)) return false;
    // brawlrune.ini.txt, brawlrune.ini.ini: the settings' name and one more
    // extension; brawlrune (1).ini, brawlrune - Copy.ini: the extension of
    // the settings.
    if (StartsWithName(name, settings + L".")) return !EndsWithName(name, L".bak");
    return EndsWithName(name, L".ini");
}

std::vector<std::wstring> UnreadSettingsFiles(const Layout& layout, const std::wstring& iniPath) {
    std::vector<std::wstring> found;
    if (layout.gameFolder.empty()) return found;
    const std::wstring folder = FolderOf(iniPath);
    WIN32_FIND_DATAW entry;
    if (Platform::FindHandle find(
            FindFirstFileW(LongPathForm(folder + pluginStem + L"*").c_str(), &entry));
        find) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                LooksLikeSettingsEdit(entry.cFileName))
                found.push_back(folder + entry.cFileName);
        } while (FindNextFileW(find.get(), &entry));
    }
    // Sorted before the other folders are added, so those paths keep their fixed order at the end.
    std::sort(found.begin(), found.end());
    const std::wstring settings = Utf16(settingsFileName);
    for (const std::wstring& other :
         {layout.gameFolder, layout.gameFolder + dataFolderName + L"\\", layout.checkFolder}) {
        std::wstring path = other + settings;
        // The folders may coincide, for instance when the check runs from the game folder.
        // Comparing with what was already found keeps a path from appearing twice, and the test
        // against iniPath leaves out the file that is read.
        bool listed = std::any_of(found.begin(), found.end(),
                                  [&](const std::wstring& seen) { return SameName(seen, path); });
        if (!SameName(path, iniPath) && !listed && IsFile(path)) found.push_back(path);
    }
    return found;
}

}  // namespace Check
