// The replay engine's Sandbox_Run, which the host calls once the plugin has
// loaded and registered.
#include <cstdio>

#include "sandbox/replay/ReplayEngine.h"
#include "sandbox/replay/ReplayRun.h"
#include "sandbox/stage/command/Run.h"
#include "sandbox/stage/files/PluginIni.h"

// Checks the options in turn and runs the replay only when they parse, ask for no help and name a
// trace.
extern "C" int __cdecl Sandbox_Run(int argc, char** argv) {
    Stage::Options options;
    std::string problem = Stage::ParseOptions(argc, argv, options);
    // Stands for both a parse problem and a missing --replay; the other branches replace it.
    int code = Stage::exitBadInput;
    if (!problem.empty()) {
        std::fprintf(stderr, "brawlrune-sandbox: %s\n", problem.c_str());
    } else if (options.help) {
        code = Stage::exitClean;
    } else if (options.replay.empty()) {
        std::fprintf(stderr, "engine: this engine replays traces: give --replay FILE\n");
    } else {
        std::string ini = Stage::IniBeside(Replay::State().module);
        // An empty path for the settings file means the replay is not started.
        code = ini.empty() ? Stage::exitCannotRun : Replay::RunReplay(options, ini);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}
