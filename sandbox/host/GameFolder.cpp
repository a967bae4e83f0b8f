/*
 * Prepares the folder of a run step by step: it settles the root, records the paths, makes the
 * folders, arranges the removal of a temporary one, then places the engine, the plugin and the INI
 * file and looks for other plugins. The first step that fails ends the work with its message and
 * leaves what was made before it. Paths stay in UTF-8 and are turned into UTF-16 at the Windows
 * calls.
 */
#include "sandbox/host/GameFolder.h"

#include <windows.h>

#include <cstdio>

#include "platform/Handles.h"
#include "sandbox/host/FolderRemover.h"
#include "sandbox/stage/files/CallerPath.h"
#include "sandbox/stage/files/FileAccess.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace Host {

namespace {

// The built engine and plugin, given by the build as Z:/... paths.
std::string Built(const char* path) {
    std::string windows = path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

using Stage::CallerPath;
using Stage::Utf16;
using Stage::Utf8;

std::string FullPath(const std::string& path) {
    wchar_t full[MAX_PATH * 4];
    DWORD length = GetFullPathNameW(Utf16(path).c_str(), MAX_PATH * 4, full, nullptr);
    // When the buffer is too small, the length is the size needed; the path then comes back as it
    // was given.
    if (length == 0 || length >= MAX_PATH * 4) return path;
    return Utf8(full);
}

std::string WindowsError(const std::string& what) {
    return what + ": " + Stage::SystemErrorText(GetLastError());
}

bool MakeFolder(const std::string& path) {
    // A folder already there counts as made, so a --game folder can be used again. A missing
    // parent is not created.
    return CreateDirectoryW(Utf16(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string Copy(const std::string& from, const std::string& to) {
    if (CopyFileW(Utf16(from).c_str(), Utf16(to).c_str(), FALSE)) return {};
    return WindowsError("cannot copy " + CallerPath(from) + " to " + CallerPath(to));
}

}  // namespace

std::string MakeGameFolder(const Stage::Options& options, GameFolder& folder) {
    std::string root;
    if (!options.game.empty()) {
        root = FullPath(options.game);
    } else {
        // The tag is a tick count because the removing copy accepts nothing but digits there.
        root = GameFolderName(GetCurrentProcessId(), std::to_string(GetTickCount()));
        if (root.empty()) return WindowsError("no temporary folder");
    }
    if (root.back() != '\\') root += '\\';
    folder.root = root;
    folder.engine = root + "ScriptDragon.dll";
    folder.plugin = root + "asi\\brawlrune.asi";
    folder.ini = root + "asi\\brawlrune.ini";
    if (!MakeFolder(root)) return WindowsError("cannot make the game folder " + CallerPath(root));
    // Arranged as soon as the folder exists, so that it also covers a run that fails in a later
    // step. A folder the caller named is left alone.
    if (options.game.empty())
        if (std::string problem = RemoveWhenDone(root); !problem.empty()) return problem;
    if (!MakeFolder(root + "asi")) return WindowsError("cannot make " + CallerPath(root + "asi"));

    // A folder used before may still hold an engine, which must go; finding none is just as good.
    if (options.noEngine) {
        if (!DeleteFileW(Utf16(folder.engine).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            return WindowsError("cannot remove " + CallerPath(folder.engine));
    } else {
        // A named engine wins, even in a replay.
        std::string engine = !options.engine.empty()  ? options.engine
                             : options.replay.empty() ? Built(BRAWLRUNE_ENGINE_DLL)
                                                      : Built(BRAWLRUNE_REPLAY_ENGINE_DLL);
        if (std::string problem = Copy(engine, folder.engine); !problem.empty()) return problem;
    }
    // --why runs the explaining build, which names the rule behind each move.
    std::string plugin = !options.plugin.empty() ? options.plugin
                         : options.why           ? Built(BRAWLRUNE_WHY_PLUGIN)
                                                 : Built(BRAWLRUNE_PLUGIN);
    if (std::string problem = Copy(plugin, folder.plugin); !problem.empty()) return problem;
    // Without an INI option, an INI file already in the folder stays as it is.
    if (!options.ini.empty())
        if (std::string problem = Copy(options.ini, folder.ini); !problem.empty()) return problem;
    WIN32_FIND_DATAW found;
    if (Platform::FindHandle search(FindFirstFileW(Utf16(root + "asi\\*.asi").c_str(), &found));
        search) {
        do {
            std::string name = Utf8(found.cFileName);
            // The comparison ignores case, so BRAWLRUNE.ASI is not listed as another plugin.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                lstrcmpiW(found.cFileName, L"brawlrune.asi") != 0)
                folder.otherPlugins.push_back(name);
        } while (FindNextFileW(search.get(), &found));
    }
    return {};
}

}  // namespace Host
