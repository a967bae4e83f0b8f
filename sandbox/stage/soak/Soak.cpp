// The soak: a seeded random world and timeline over many passes, every call
// checked by the engine and every pass by the monitor. Only the first pass
// with a breach is shown in full; the rest is counted.
#include <windows.h>

#include <cstdio>

#include "sandbox/sim/Engine.h"
#include "sandbox/stage/command/Run.h"
#include "sandbox/stage/files/PluginIni.h"
#include "sandbox/stage/run/CalibrateKey.h"
#include "sandbox/stage/run/Monitor.h"
#include "sandbox/stage/run/Trace.h"
#include "sandbox/stage/run/WorldSetup.h"
#include "sandbox/stage/scenario/ActorStatements.h"
#include "sandbox/stage/scenario/ScenarioParser.h"
#include "sandbox/stage/scenario/Tokens.h"
#include "sandbox/stage/soak/SoakWorld.h"

namespace Stage {

namespace {

double Seconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

// Carries out one change of the soak's timeline; false if it does not read.
bool Apply(Cast& cast, int calibrateKey, const std::string& line) {
    std::vector<std::string> words = SplitWords(line);
    if (words.size() == 2 && words[0] == "calibrate-key") {
        SetKeyHeld(calibrateKey, words[1] == "held");
        return true;
    }
    Sim::ActorState* actor = words.empty() ? nullptr : cast.Actor(words[0]);
    Change change;
    if (!actor || ParseActorStatement(words, 1, change)) return false;
    ApplyChange(cast, *actor, change);
    return true;
}

}  // namespace

int RunSoak(const Options& options, const std::string& ini) {
    SoakWorld soak(options.seed);
    std::string name = "soak seed " + std::to_string(options.seed);
    ScenarioResult read = ParseScenario(name, soak.ScenarioText());
    if (auto* error = std::get_if<ScenarioError>(&read)) {
        std::fprintf(stderr, "sandbox: the soak's world does not read: %s\n",
                     error->Text().c_str());
        return exitCannotRun;
    }
    const Scenario& scenario = std::get<Scenario>(read);
    std::string settings = "from " + options.ini + " (--ini), beside the plugin";
    if (options.ini.empty()) {
        std::string problem = WriteSettings(ini, scenario.settings, name);
        if (!problem.empty()) {
            std::fprintf(stderr, "sandbox: %s\n", problem.c_str());
            return exitFileError;
        }
        settings = "random, written beside the plugin as brawlrune.ini";
    }
    int calibrateKey = CalibrateKeyIn(ini);

    Sim::EngineState& state = Sim::State();
    Cast cast(state.world);
    SetUpWorld(scenario, cast, state.boolResultNoise);
    int passes = options.soakPasses;
    std::printf("Brawlrune soak: seed %s, %d passes\n", std::to_string(options.seed).c_str(),
                passes);
    std::printf("settings: %s\n", settings.c_str());
    std::printf("world: the player and %d foes%s\n\n", cast.ActorCount() - 1,
                state.boolResultNoise ? ", bool results with noise in their upper bytes" : "");

    Monitor monitor;
    monitor.BeforeFirstPass();
    bool shown = false;
    bool unreadable = false;
    std::vector<std::string> changes;  // made before the pass now running
    double start = Seconds();
    Sim::RunPasses(passes, [&](int ended) {
        const std::vector<std::string>& problems = monitor.EndOfPass(ended);
        if (options.calls) {
            PassReport report;
            report.pass = ended;
            report.calls = &monitor.Calls();
            PrintPass(stdout, report, state.world);
        }
        if (!problems.empty() && !shown) {
            shown = true;
            size_t pushesSeen = 0;
            PassReport report;
            report.pass = ended;
            report.changes = changes;
            report.effects = Effects(monitor.Calls(), state.world, pushesSeen);
            report.problems = problems;
            report.calls = &monitor.Calls();
            std::printf("the first pass with a contract breach:\n");
            PrintPass(stdout, report, state.world);
            std::printf("\n");
        }
        state.world.pushes.clear();
        state.world.droppedItems.clear();
        if (ended >= passes) return;
        changes = soak.NextChanges(state.world, calibrateKey != 0);
        for (const std::string& change : changes)
            if (!Apply(cast, calibrateKey, change)) {
                if (!unreadable)
                    std::fprintf(stderr, "sandbox: the soak made a change it cannot read: %s\n",
                                 change.c_str());
                unreadable = true;
            }
    });
    double seconds = Seconds() - start;
    monitor.AtEnd(passes);
    PrintSummary(stdout, monitor.Totals(), state.world.clockMs, seconds > 0 ? seconds : 1e-9);
    if (unreadable) return exitCannotRun;
    return monitor.Totals().breaches == 0 ? exitClean : exitBreach;
}

}  // namespace Stage
