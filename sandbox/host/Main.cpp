// brawlrune-sandbox: plays the game's part. It makes a game-like folder, loads
// the plugin from it as the game's loader would (by its wide path, so that a
// folder of any name serves), and hands over to the
// engine's Sandbox_Run, which plays the scenario. The world lives in the
// engine library; the host only checks its command line and loads.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sandbox/host/GameFolder.h"
#include "sandbox/stage/CallerPath.h"
#include "sandbox/stage/MovesChart.h"
#include "sandbox/stage/Options.h"
#include "sandbox/stage/ScenarioParser.h"
#include "sandbox/stage/Utf8Path.h"

namespace {

constexpr int exitBadInput = 2;
constexpr int exitCannotRun = 3;

using SandboxRunFunction = int(__cdecl*)(int argc, char** argv);

DWORD WINAPI Idle(LPVOID) { return 0; }

// A thread that starts and ends: the plugin sees a thread attach and a detach.
bool StartAndJoinThread() {
    HANDLE thread = CreateThread(nullptr, 0, Idle, nullptr, 0, nullptr);
    if (!thread) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}

// The command line as Windows holds it, each argument in UTF-8: the narrow
// argv would hold '?' for whatever the code page lacks.
std::vector<std::string> Utf8Arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Stage::Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

// The message box the plugin may show while it loads, as a watcher thread of
// this process reads it back: the icon it holds and its buttons. The plugin
// is loaded only once the watcher runs, and the system icons are loaded before
// it: the watcher needs nothing of the loader while the plugin's DllMain holds
// the loader's lock.
struct IconName {
    HICON icon;
    const char* name;
};
IconName boxIcons[4];

void LoadBoxIcons() {
    boxIcons[0] = {LoadIconW(nullptr, MAKEINTRESOURCEW(32513)), "error"};        // IDI_HAND
    boxIcons[1] = {LoadIconW(nullptr, MAKEINTRESOURCEW(32515)), "warning"};      // IDI_EXCLAMATION
    boxIcons[2] = {LoadIconW(nullptr, MAKEINTRESOURCEW(32516)), "information"};  // IDI_ASTERISK
    boxIcons[3] = {LoadIconW(nullptr, MAKEINTRESOURCEW(32514)), "question"};     // IDI_QUESTION
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK FindOwnDialog(HWND window, LPARAM found) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != GetCurrentProcessId() || ClassOf(window) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

struct BoxParts {
    std::string icon = "none";
    std::string buttons;
};

BOOL CALLBACK ReadBoxPart(HWND child, LPARAM parameter) {
    BoxParts& parts = *reinterpret_cast<BoxParts*>(parameter);
    if (!IsWindowVisible(child)) return TRUE;
    std::string type = ClassOf(child);
    if (type == "Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        HICON icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        parts.icon = "unknown";
        for (const IconName& known : boxIcons)
            if (icon && icon == known.icon) parts.icon = known.name;
    } else if (type == "Button") {
        wchar_t text[64] = L"";
        GetWindowTextW(child, text, 64);
        parts.buttons += (parts.buttons.empty() ? "" : " ") + Stage::Utf8(text);
    }
    return TRUE;
}

DWORD WINAPI WatchForErrorBox(LPVOID running) {
    SetEvent(static_cast<HANDLE>(running));
    for (;;) {
        HWND box = nullptr;
        EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&box));
        if (box) {
            BoxParts parts;
            EnumChildWindows(box, ReadBoxPart, reinterpret_cast<LPARAM>(&parts));
            // Unbuffered: the process ends when the box is closed.
            std::string line =
                "host: error box icon " + parts.icon + ", buttons " + parts.buttons + "\r\n";
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), DWORD(line.size()), &written,
                      nullptr);
            return 0;
        }
        Sleep(20);
    }
}

int Fail(const std::string& problem) {
    std::fprintf(stderr, "host: %s\n", problem.c_str());
    return exitCannotRun;
}

}  // namespace

int main(int, char**) {
    std::vector<std::string> arguments = Utf8Arguments();
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    int argc = int(arguments.size());
    char** argv = argumentPointers.data();
    Stage::Options options;
    std::string problem = Stage::ParseOptions(argc, argv, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "brawlrune-sandbox: %s\n%s", problem.c_str(), Stage::usageText);
        return exitBadInput;
    }
    // The picture needs neither the plugin nor the engine.
    if (!options.movesSvg.empty()) return Stage::RunMovesChart(options.movesSvg, stdout);
    // A bad scenario is reported before anything is loaded; the engine reads it again.
    if (!options.soak && !options.damageTable && options.replay.empty()) {
        Stage::ScenarioResult scenario = Stage::ReadScenario(options.scenario);
        if (auto* error = std::get_if<Stage::ScenarioError>(&scenario)) {
            std::fprintf(stderr, "%s\n", error->Text().c_str());
            return exitBadInput;
        }
    }
    // So is an INI file that cannot be read, under the name the caller gave it;
    // the game folder copies it by its Windows path.
    Stage::Options forFolder = options;
    if (!options.ini.empty()) {
        forFolder.ini = Stage::WindowsPath(options.ini);
        std::FILE* ini = Stage::OpenFile(forFolder.ini, "rb");
        if (!ini) {
            std::fprintf(stderr, "%s: cannot open the INI file\n", options.ini.c_str());
            return exitBadInput;
        }
        std::fclose(ini);
    }
    Host::GameFolder folder;
    problem = Host::MakeGameFolder(forFolder, folder);
    if (!problem.empty()) return Fail(problem);

    std::printf("host: game folder %s\n", Stage::CallerPath(folder.root).c_str());
    std::printf("host: %s\n", options.noEngine ? "no ScriptDragon.dll in the game folder"
                                               : "ScriptDragon.dll in the game folder");
    std::fflush(stdout);

    if (options.watchErrorBox) {
        LoadBoxIcons();
        HANDLE running = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE watcher = CreateThread(nullptr, 0, WatchForErrorBox, running, 0, nullptr);
        if (!watcher) return Fail("CreateThread failed for the error box watcher");
        WaitForSingleObject(running, INFINITE);
        CloseHandle(watcher);
    }
    // The game's folder is where the plugin's LoadLibraryA("ScriptDragon.dll") looks.
    if (!SetDllDirectoryW(Stage::Wide(folder.root).c_str())) return Fail("SetDllDirectoryW failed");
    HMODULE plugin = LoadLibraryW(Stage::Wide(folder.plugin).c_str());
    if (!plugin)
        return Fail("LoadLibraryW of " + Stage::CallerPath(folder.plugin) +
                    " failed (Windows error " + std::to_string(GetLastError()) + ")");
    std::printf("host: LoadLibraryW of %s -> module 0x%08lX\n",
                Stage::CallerPath(folder.plugin).c_str(),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(plugin)));
    if (options.threadAttach) {
        if (!StartAndJoinThread()) return Fail("CreateThread failed");
        std::printf("host: a thread started and ended\n");
    }
    std::fflush(stdout);

    HMODULE engine = GetModuleHandleA("ScriptDragon.dll");
    if (!engine) return Fail("the plugin loaded, but no ScriptDragon.dll is loaded");
    auto run = reinterpret_cast<SandboxRunFunction>(
        reinterpret_cast<void*>(GetProcAddress(engine, "Sandbox_Run")));
    if (!run) return Fail("this ScriptDragon.dll has no Sandbox_Run; there is nothing to play");
    return run(argc, argv);
}
