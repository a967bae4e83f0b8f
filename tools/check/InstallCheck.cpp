/*
 * Writes the install part of the report and judges the engine's library without loading it.
 * CheckInstall takes the layout found earlier, tells it, reports the plugin's files and then hands
 * the library's path to CheckEngine. That goes from the cheapest question to the deepest: does the
 * path exist, is it a file, can it be mapped, is it loadable, does it export what the plugin
 * needs. The first failure ends it, so the player reads one cause.
 */
#include "tools/check/InstallCheck.h"

#include <windows.h>

#include <cstdio>

#include "engine/EngineExports.h"
#include "plugin/BindEngine.h"
#include "plugin/FatalError.h"
#include "tools/check/Layout.h"
#include "tools/check/PeExports.h"
#include "tools/check/PluginFiles.h"

namespace Check {

namespace {

constexpr int boxTextCapacity = 1024;

// The text of the plugin's error box for one of its two formats.
std::wstring BoxText(const char* format) {
    // Both formats must take two strings, the library's name and then the download page. A longer
    // text is cut at 1023 characters and still ends in a NUL.
    char text[boxTextCapacity];
    std::snprintf(text, sizeof text, format, engineLibraryName, engineDownloadPage);
    return Wide(text);
}

void TellBox(Report& report, const char* format, const std::wstring& whatToDo) {
    Say(report,
        L"    When the game starts, Brawlrune shows the box \"" + Wide(fatalErrorCaption) + L"\":");
    Say(report, L"      " + BoxText(format));
    Say(report, L"    and the game closes. " + whatToDo);
}

void LoadFailure(Report& report, const std::wstring& finding) {
    Attention(report, finding);
    TellBox(report, loadFailureFormat,
            L"Install ScriptDragon into the game folder from that address.");
}

// A read-only view of a whole file that owns its handles. After construction a nonzero error means
// the file could not be read; error 0 with a null view means an empty file, which ReadPeExports
// reports from size 0.
struct MappedFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    const uint8_t* view = nullptr;
    size_t size = 0;
    DWORD error = 0;

    explicit MappedFile(const std::wstring& path) {
        file = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            return;
        }
        LARGE_INTEGER length{};
        if (!GetFileSizeEx(file, &length)) {
            error = GetLastError();
            return;
        }
        // A file larger than this process can map is no 32-bit library.
        if (uint64_t(length.QuadPart) > SIZE_MAX / 2) {
            error = ERROR_FILE_TOO_LARGE;
            return;
        }
        size = size_t(length.QuadPart);
        // CreateFileMappingW fails on an empty file, so leave before it with error still 0.
        if (size == 0) return;
        mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping)
            view = static_cast<const uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        // One test serves both calls, since view stays null whether the mapping or the view
        // failed.
        if (!view) error = GetLastError();
    }
    ~MappedFile() {
        if (view) UnmapViewOfFile(view);
        if (mapping) CloseHandle(mapping);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    // A copy would unmap the same view and close the same handles a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
};

void CheckEngine(const std::wstring& enginePath, const std::wstring& gameFolder, Report& report) {
    const std::wstring engineName = Wide(engineLibraryName);
    if (gameFolder.empty()) {
        LoadFailure(report, L"This folder has no game folder above it, so " + engineName +
                                L" cannot be found there.");
        Say(report, L"    Brawlrune belongs in the asi folder inside the game folder.");
        return;
    }
    const std::wstring& path = enginePath;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        LoadFailure(report, L"There is no " + engineName + L" in the game folder " + gameFolder);
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        LoadFailure(report, path + L" is a folder, not the engine's file.");
        return;
    }
    MappedFile file(path);
    // No error box is foretold here: a read that fails for the check does not show what the game
    // will meet.
    if (file.error != 0) {
        Attention(report, path + L" could not be read (Windows error " + Number(file.error) +
                              L"), so it was not checked.");
        return;
    }
    PeExports exports = ReadPeExports(file.view, file.size);
    if (!exports.notLoadable.empty()) {
        LoadFailure(report, path + L" " + Wide(exports.notLoadable) + L".");
        return;
    }
    std::wstring missing;
    int missingCount = 0;
    for (const char* name : engineExportNames) {
        if (Exports(exports, name)) continue;
        // The counter is still 0 at the first name, so that one gets no comma: two missing names
        // read "A, B" and leave the count at 2.
        missing += (missingCount++ ? L", " : L"") + Wide(name);
    }
    if (missingCount == 0) {
        Say(report, L"  ok " + path + L" has all " + Number(engineExportCount) +
                        L" functions the plugin needs");
        return;
    }
    // A fault in the export table may be why names are missing, so it is told beside them. It goes
    // unmentioned when all needed names were read before it.
    std::wstring damage =
        exports.damagedExports.empty() ? L"" : L" (" + Wide(exports.damagedExports) + L")";
    Attention(report, path + L" lacks " + Number(missingCount) + L" of the " +
                          Number(engineExportCount) + L" functions the plugin needs: " + missing +
                          damage);
    TellBox(report, incompleteEngineFormat,
            L"That " + engineName + L" is too old, or not the engine: install the latest one.");
}

}  // namespace

std::wstring FolderOf(const std::wstring& path) {
    size_t backslash = path.rfind(L'\\');
    return backslash == std::wstring::npos ? L"" : path.substr(0, backslash + 1);
}

std::wstring FolderAbove(const std::wstring& folder) {
    // An empty folder must stop here, as size() - 1 would wrap. "C:\Game\" loses its last
    // backslash and gives "C:\", while "C:\" becomes "C:", which has no backslash left and gives
    // an empty result.
    if (folder.size() < 2) return L"";
    return FolderOf(folder.substr(0, folder.size() - 1));
}

bool IsFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CheckInstall(const Layout& layout, const PluginFiles& plugins, const Version& checkVersion,
                  Report& report) {
    Say(report, L"Install");
    Say(report, L"  this check runs in " + layout.checkFolder);
    TellLayout(layout, report);
    ReportPluginFiles(plugins, checkVersion, report);
    // TellLayout has already said that the engine is not near, and there is no folder to look in.
    if (layout.gameFolder.empty()) return;
    CheckEngine(layout.gameFolder + Wide(engineLibraryName), layout.gameFolder, report);
}

}  // namespace Check
