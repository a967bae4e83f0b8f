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

#include "platform/Handles.h"
#include "sandbox/host/ErrorBoxWatch.h"
#include "sandbox/host/FolderRemover.h"
#include "sandbox/host/GameFolder.h"
#include "sandbox/stage/charts/MovesChart.h"
#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/command/Options.h"
#include "sandbox/stage/files/CallerPath.h"
#include "sandbox/stage/files/FileAccess.h"
#include "sandbox/stage/files/IniCheck.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "sandbox/stage/scenario/ScenarioParser.h"

namespace {

using SandboxRunFunction = int(__cdecl*)(int argc, char** argv);

DWORD WINAPI Idle(LPVOID) { return 0; }

// A thread that starts and ends: the plugin sees a thread attach and a detach.
bool StartAndJoinThread() {
    Platform::Handle thread(CreateThread(nullptr, 0, Idle, nullptr, 0, nullptr));
    if (!thread) return false;
    WaitForSingleObject(thread.get(), INFINITE);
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

int Fail(const std::string& problem, int status = Stage::exitCannotRun) {
    std::fprintf(stderr, "host: %s\n", problem.c_str());
    return status;
}

int FileError(const std::string& path, const std::string& what, const std::string& problem) {
    std::fprintf(stderr, "%s: %s: %s\n", path.c_str(), what.c_str(), problem.c_str());
    return Stage::exitFileError;
}

// The files of the run are checked before anything is loaded: a problem with
// one ends the run at once, under the name the caller gave the file.
int CheckFiles(const Stage::Options& options) {
    if (!options.replay.empty()) {
        std::string problem = Stage::ReadProblem(options.replay);
        if (!problem.empty()) return FileError(options.replay, "cannot open the trace", problem);
    } else if (!options.soak && !options.damageTable) {
        std::string problem = Stage::ReadProblem(options.scenario);
        if (!problem.empty())
            return FileError(options.scenario, "cannot open the scenario file", problem);
        Stage::ScenarioResult scenario = Stage::ReadScenario(options.scenario);
        if (auto* error = std::get_if<Stage::ScenarioError>(&scenario)) {
            std::fprintf(stderr, "%s\n", error->Text().c_str());
            return Stage::exitBadInput;
        }
    }
    if (!options.ini.empty()) {
        std::string problem = Stage::ReadProblem(options.ini);
        if (!problem.empty()) return FileError(options.ini, "cannot open the INI file", problem);
        // The plugin reads such a file as it is, and so does the run.
        std::vector<std::string> findings = Stage::IniFileProblems(options.ini);
        for (const std::string& finding : findings)
            std::fprintf(stderr, "brawlrune-sandbox: warning: %s\n", finding.c_str());
        if (!findings.empty())
            std::fprintf(stderr,
                         "brawlrune-sandbox: warning: the run goes on with this file, as the "
                         "plugin would read it\n");
    }
    if (options.damageTable) {
        std::string problem = Stage::WriteProblem(options.svg);
        if (!problem.empty()) return FileError(options.svg, "cannot write the chart", problem);
    }
    return Stage::exitClean;
}

}  // namespace

int main(int, char**) {
    std::vector<std::string> arguments = Utf8Arguments();
    if (arguments.size() > 1 && arguments[1] == Host::removeGameFolderWord)
        return Host::RemoveGameFolderOf({arguments.begin() + 1, arguments.end()});
    std::vector<char*> argumentPointers;
    argumentPointers.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    int argc = int(arguments.size());
    char** argv = argumentPointers.data();
    Stage::Options options;
    std::string problem = Stage::ParseOptions(argc, argv, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "brawlrune-sandbox: %s\n(--help shows the usage)\n", problem.c_str());
        return Stage::exitBadInput;
    }
    if (options.help) {
        std::printf("%s", Stage::UsageText().c_str());
        return Stage::exitClean;
    }
    // The picture needs neither the plugin nor the engine.
    if (!options.movesSvg.empty()) return Stage::RunMovesChart(options.movesSvg, stdout);
    if (int status = CheckFiles(options); status != Stage::exitClean) return status;
    // The game folder copies the INI file by its Windows path.
    Stage::Options forFolder = options;
    if (!options.ini.empty()) forFolder.ini = Stage::WindowsPath(options.ini);
    Host::GameFolder folder;
    problem = Host::MakeGameFolder(forFolder, folder);
    if (!problem.empty()) return Fail(problem, Stage::exitFileError);

    std::printf("host: game folder %s\n", Stage::CallerPath(folder.root).c_str());
    std::printf("host: %s\n", options.noEngine ? "no ScriptDragon.dll in the game folder"
                                               : "ScriptDragon.dll in the game folder");
    if (!folder.otherPlugins.empty()) {
        std::string names;
        for (const std::string& name : folder.otherPlugins)
            names += (names.empty() ? "" : ", ") + name;
        std::printf(
            "host: asi\\ also holds %s, which the game would run as well; the sandbox "
            "runs only asi\\brawlrune.asi\n",
            names.c_str());
    }
    std::fflush(stdout);

    // A box the plugin shows while it loads would wait for a click.
    if (!Host::StartErrorBoxWatch({options.watchErrorBox, options.leaveErrorBox}))
        return Fail("cannot start the error box watcher");
    // The process ends only after its last other thread.
    struct StopWatchAtEnd {
        ~StopWatchAtEnd() { Host::StopErrorBoxWatch(); }
    } stopWatchAtEnd;
    // The game's folder is where the plugin's LoadLibraryA("ScriptDragon.dll") looks.
    if (!SetDllDirectoryW(Stage::Utf16(folder.root).c_str()))
        return Fail("SetDllDirectoryW failed");
    HMODULE plugin = LoadLibraryW(Stage::Utf16(folder.plugin).c_str());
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
