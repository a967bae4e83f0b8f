// The sandbox run inside the engine library, after the plugin has registered:
// Sandbox_Run of the stand-in ScriptDragon.dll hands its command line here.
#pragma once

#include <string>

#include "sandbox/stage/Options.h"

namespace Stage {

// Exit codes: 0 the run kept the engine contract, 1 it broke it, 2 a bad
// command line or scenario, 3 the sandbox itself could not run, 5 the
// contract was kept but the plugin did not do what the scenario expects.
constexpr int exitClean = 0;
constexpr int exitBreach = 1;
constexpr int exitBadInput = 2;
constexpr int exitCannotRun = 3;
constexpr int exitUnmet = 5;

int RunSandbox(int argc, char** argv);

// `ini` is the path of brawlrune.ini beside the plugin.
int RunScenario(const Options& options, const std::string& ini);
int RunSoak(const Options& options, const std::string& ini);

}  // namespace Stage
