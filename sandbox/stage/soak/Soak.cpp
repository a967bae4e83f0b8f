/*
 * Runs a random world, made from a seed, through many passes and reports whether the contract
 * held. The soak's world is produced as scenario text and read by ParseScenario, and its later
 * changes are lines read by the same statement parser, so a soak uses the words of a scenario
 * file. After each pass SoakPasses lets the monitor judge it, prints what the options ask for, and
 * then changes the world for the next one. The result becomes an exit status.
 */
#include "sandbox/stage/soak/Soak.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/sim/Engine.h"
#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/files/PluginIni.h"
#include "sandbox/stage/run/CalibrateKey.h"
#include "sandbox/stage/run/Monitor.h"
#include "sandbox/stage/run/Trace.h"
#include "sandbox/stage/run/WorldSetup.h"
#include "sandbox/stage/scenario/ActorStatements.h"
#include "sandbox/stage/scenario/ScenarioParser.h"
#include "sandbox/stage/scenario/Tokens.h"
#include "sandbox/stage/soak/SoakWorld.h"
#include "sandbox/stage/why/Reasons.h"
#include "sandbox/stage/why/WhyReport.h"

namespace Stage {

namespace {

// A reading of the performance counter in seconds. Its zero point means nothing by itself; RunSoak
// uses the difference of two readings.
double Seconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

// Carries out one change of the soak's timeline; false if it does not read.
bool Apply(Cast& cast, int calibrateKey, const std::string& line) {
    std::vector<std::string> words = SplitWords(line);
    // For this statement, any second word other than "held" releases the key.
    if (words.size() == 2 && words[0] == "calibrate-key") {
        SetKeyHeld(calibrateKey, words[1] == "held");
        return true;
    }
    Sim::ActorState* actor = words.empty() ? nullptr : cast.Actor(words[0]);
    Change change;
    // ParseActorStatement returns a problem when it fails, so a value here means the line did not
    // read. Nothing has been applied to the actor at that point.
    if (!actor || ParseActorStatement(words, 1, change)) return false;
    ApplyChange(cast, *actor, change);
    return true;
}

// Puts the soak's random settings beside the plugin, unless --ini gave a file
// there; returns how, for the heading, or nothing when they cannot be written.
std::optional<std::string> PlaceSettings(const Options& options, const Scenario& scenario,
                                         const std::string& ini, const std::string& name) {
    // A file given with --ini is left as it is, and the random settings of the scenario are not
    // written.
    if (!options.ini.empty()) return "from " + options.ini + " (--ini), beside the plugin";
    std::string problem = WriteSettings(ini, scenario.settings, name);
    if (!problem.empty()) {
        std::fprintf(stderr, "sandbox: %s\n", problem.c_str());
        return std::nullopt;
    }
    return "random, written beside the plugin as brawlrune.ini";
}

void PrintHeading(const Options& options, const std::string& settings, const Cast& cast,
                  bool boolNoise) {
    std::printf("Brawlrune soak: seed %s, %d passes\n", std::to_string(options.seed).c_str(),
                options.soakPasses);
    std::printf("settings: %s\n", settings.c_str());
    // The cast includes the player, who is not a foe, hence the one less.
    std::printf("world: the player and %d foes%s\n\n", cast.ActorCount() - 1,
                boolNoise ? ", bool results with noise in their upper bytes" : "");
}

// The soak's passes: what is shown after each, and the changes made before the next.
class SoakPasses {
public:
    SoakPasses(const Options& given, SoakWorld& world, Cast& actors, int keyCode,
               ReasonListener& reasons, WhyReport& report)
        : options(given),
          soak(world),
          cast(actors),
          calibrateKey(keyCode),
          listener(reasons),
          why(report) {}

    void Run(Monitor& monitor) {
        Sim::RunPasses(options.soakPasses, [&](int ended) { EndOfPass(monitor, ended); });
    }
    // Whether the soak made a change that it could not read.
    bool Unreadable() const { return unreadable; }

private:
    // Called after each pass with its number: first judge, then show, then clear, then change.
    void EndOfPass(Monitor& monitor, int ended) {
        const std::vector<std::string>& problems = monitor.EndOfPass(ended);
        if (options.calls) ShowCalls(monitor, ended);
        if (options.why)
            why.Pass(uint64_t(ended), passStartMs, "at " + std::to_string(passStartMs) + " ms",
                     listener.Take(), stdout);
        // Moved on only after the reasons are printed, because they belong to the pass that began
        // at the old time. The clock as it stands now is the start of the next pass.
        passStartMs = Sim::State().world.clockMs;
        // Has to come before the lists are cleared below, since the effects of the pass are worked
        // out from the world.
        if (!problems.empty() && !shown) ShowFirstBreach(monitor, ended, problems);
        Sim::World& world = Sim::State().world;
        world.pushes.clear();
        world.droppedItems.clear();
        // No pass follows the last one, so changes made after it would never be tested.
        if (ended < options.soakPasses) MakeChanges();
    }

    static void ShowCalls(const Monitor& monitor, int ended) {
        PassReport report;
        report.pass = ended;
        report.calls = &monitor.Calls();
        PrintPass(stdout, report, Sim::State().world);
    }

    void ShowFirstBreach(const Monitor& monitor, int ended,
                         const std::vector<std::string>& problems) {
        shown = true;
        const Sim::World& world = Sim::State().world;
        // The pushes are cleared after every pass, so those in the list all belong to this one and
        // counting starts from 0.
        size_t pushesSeen = 0;
        PassReport report;
        report.pass = ended;
        // These are the changes that led into the breaching pass: MakeChanges replaces them only
        // after this report.
        report.changes = changes;
        report.effects = Effects(monitor.Calls(), world, pushesSeen);
        report.problems = problems;
        report.calls = &monitor.Calls();
        std::printf("the first pass with a contract breach:\n");
        PrintPass(stdout, report, world);
        std::printf("\n");
    }

    void MakeChanges() {
        changes = soak.NextChanges(Sim::State().world, calibrateKey != 0);
        for (const std::string& change : changes)
            if (!Apply(cast, calibrateKey, change)) {
                // Only the first unreadable change is printed. The run goes on without it, and the
                // flag makes RunSoak return exitCannotRun at the end.
                if (!unreadable)
                    std::fprintf(stderr, "sandbox: the soak made a change it cannot read: %s\n",
                                 change.c_str());
                unreadable = true;
            }
    }

    const Options& options;
    SoakWorld& soak;
    Cast& cast;
    int calibrateKey;
    ReasonListener& listener;
    WhyReport& why;
    uint64_t passStartMs = 0;  // the simulated time at the start of the pass now running
    bool shown = false;        // the first pass with a breach
    bool unreadable = false;
    std::vector<std::string> changes;  // made before the pass now running
};

}  // namespace

int RunSoak(const Options& options, const std::string& ini) {
    SoakWorld soak(options.seed);
    std::string name = "soak seed " + std::to_string(options.seed);
    // The seed takes the place of a file name, so an error reads like "soak seed 7:3: ...".
    ScenarioResult read = ParseScenario(name, soak.ScenarioText());
    if (auto* error = std::get_if<ScenarioError>(&read)) {
        std::fprintf(stderr, "sandbox: the soak's world does not read: %s\n",
                     error->Text().c_str());
        return exitCannotRun;
    }
    const Scenario& scenario = std::get<Scenario>(read);
    // The settings must be in place before the calibrate key is looked up from the same path in
    // the next step.
    std::optional<std::string> settings = PlaceSettings(options, scenario, ini, name);
    if (!settings) return exitFileError;
    int calibrateKey = CalibrateKeyIn(ini);

    Sim::EngineState& state = Sim::State();
    Cast cast(state.world);
    SetUpWorld(scenario, cast, state.boolResultNoise);
    // Printed after the world is set up, because it counts the actors of the cast.
    PrintHeading(options, *settings, cast, state.boolResultNoise);

    ReasonListener listener(state.registeredModule);
    // Checked before the first pass, so that a run asked to explain itself stops at once instead
    // of finishing without reasons.
    if (options.why && !listener.Listening()) {
        std::fprintf(stderr, "sandbox: %s\n", NotExplainingProblem().c_str());
        return exitCannotRun;
    }
    WhyReport why(options, [&](uint32_t handle) { return state.world.NameOf(handle); });

    Monitor monitor;
    monitor.BeforeFirstPass();
    SoakPasses passes(options, soak, cast, calibrateKey, listener, why);
    // Only the passes are timed; setting up and the checks at the end are left out.
    double start = Seconds();
    passes.Run(monitor);
    double seconds = Seconds() - start;
    monitor.AtEnd(options.soakPasses);
    if (options.why) std::printf("\n");
    why.PrintCounts(stdout);
    // A run too short for the counter would measure 0 seconds; the tiny value keeps the time
    // handed to the summary above zero.
    PrintSummary(stdout, monitor.Totals(), state.world.clockMs, seconds > 0 ? seconds : 1e-9);
    // Tested before the breaches: if a change was not carried out, the run was not the one the
    // seed describes, so neither a clean nor a breach status is returned.
    if (passes.Unreadable()) return exitCannotRun;
    return monitor.Totals().breaches == 0 ? exitClean : exitBreach;
}

}  // namespace Stage
