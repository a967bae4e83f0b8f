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
    // A bad scenario is reported before anything is loaded; the engine reads it again.
    if (!options.soak && !options.damageTable) {
        Stage::ScenarioResult scenario = Stage::ReadScenario(options.scenario);
        if (auto* error = std::get_if<Stage::ScenarioError>(&scenario)) {
            std::fprintf(stderr, "%s\n", error->Text().c_str());
            return exitBadInput;
        }
    }
    Host::GameFolder folder;
    problem = Host::MakeGameFolder(options, folder);
    if (!problem.empty()) return Fail(problem);

    std::printf("host: game folder %s\n", folder.root.c_str());
    std::printf("host: %s\n", options.noEngine ? "no ScriptDragon.dll in the game folder"
                                               : "ScriptDragon.dll in the game folder");
    std::fflush(stdout);

    // The game's folder is where the plugin's LoadLibraryA("ScriptDragon.dll") looks.
    if (!SetDllDirectoryW(Stage::Wide(folder.root).c_str())) return Fail("SetDllDirectoryW failed");
    HMODULE plugin = LoadLibraryW(Stage::Wide(folder.plugin).c_str());
    if (!plugin)
        return Fail("LoadLibraryW(\"" + folder.plugin + "\") failed (Windows error " +
                    std::to_string(GetLastError()) + ")");
    std::printf("host: LoadLibraryW(\"%s\") -> module 0x%08lX\n", folder.plugin.c_str(),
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
