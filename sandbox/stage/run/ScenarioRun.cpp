/*
 * Plays one scenario, from reading its file to the exit status. RunScenario keeps a fixed order:
 * the settings are placed first because the calibrate key is read back from them, then the world
 * is set up, then PlayPasses drives the engine and gathers effects, swings and reasons into
 * Played. The notes and the expectations' verdict are printed from that once the run is over. Bad
 * input ends the run before the world is set up.
 */
#include "sandbox/stage/run/ScenarioRun.h"

#include <windows.h>

#include <cstdio>
#include <map>

#include "sandbox/sim/Engine.h"
#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/files/PluginIni.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "sandbox/stage/run/Expectations.h"
#include "sandbox/stage/run/Monitor.h"
#include "sandbox/stage/run/Timeline.h"
#include "sandbox/stage/run/Trace.h"
#include "sandbox/stage/run/UnseenSwings.h"
#include "sandbox/stage/run/WorldSetup.h"
#include "sandbox/stage/scenario/ScenarioParser.h"
#include "sandbox/stage/why/Reasons.h"
#include "sandbox/stage/why/WhyReport.h"

namespace Stage {

namespace {

bool FileExists(const std::string& path) {
    return GetFileAttributesW(Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int BadScenario(const ScenarioError& error) {
    std::fprintf(stderr, "%s\n", error.Text().c_str());
    return exitBadInput;
}

// Puts the settings where the plugin reads them; returns how, for the trace header.
// A problem with the scenario's INI file is the scenario's.
std::optional<std::string> PlaceSettings(const Options& options, const Scenario& scenario,
                                         const std::string& ini, ScenarioError& error) {
    // The first source that applies wins: --ini, the scenario's INI file, its own settings, then a
    // file already beside the plugin. With --ini nothing is written here.
    if (!options.ini.empty()) return "from " + options.ini + " (--ini), beside the plugin";
    if (scenario.iniFile) {
        std::string problem = CopyIni(*scenario.iniFile, ini);
        if (!problem.empty()) {
            error = {scenario.file, scenario.iniLine, problem};
            return std::nullopt;
        }
        return "from " + *scenario.iniFile + ", copied beside the plugin";
    }
    if (scenario.hasSettings) {
        std::string problem = WriteSettings(ini, scenario.settings, scenario.file);
        if (!problem.empty()) {
            error = {scenario.file, 0, problem};
            return std::nullopt;
        }
        return "from the scenario (" + std::to_string(scenario.settings.size()) +
               " keys), written beside the plugin as brawlrune.ini";
    }
    if (FileExists(ini)) return "the brawlrune.ini found beside the plugin";
    return "none: no brawlrune.ini beside the plugin, every setting reads 0";
}

// A calibrate-key change of the timeline needs a calibrate key in the settings.
bool KeyGiven(const Scenario& scenario, int calibrateKey, ScenarioError& error) {
    // An empty actor marks a calibrate-key change, and a key code of 0 means that none is set. The
    // error carries the line of the first such change.
    for (const TimedChange& timed : scenario.timeline)
        if (timed.actor.empty() && calibrateKey == 0) {
            error = {scenario.file, timed.line,
                     "calibrate-key: the settings give no calibrateKey (it reads 0)"};
            return false;
        }
    return true;
}

std::string ActorList(const Scenario& scenario) {
    std::string names;
    int count = 0;
    for (const ActorSetup& actor : scenario.actors) {
        // The player is in the fixed words of the result and so not counted: player, bandit and
        // guard give "the player and 2 actors (bandit, guard)".
        if (actor.name == "player") continue;
        names += (names.empty() ? "" : ", ") + actor.name;
        ++count;
    }
    if (count == 0) return "the player alone";
    return "the player and " + std::to_string(count) + (count == 1 ? " actor (" : " actors (") +
           names + ")";
}

void PrintHeading(const Scenario& scenario, const std::string& settings, int calibrateKey,
                  int passes) {
    std::printf("Brawlrune sandbox: %s\n", scenario.file.c_str());
    std::printf("settings: %s\n", settings.c_str());
    if (calibrateKey != 0) std::printf("calibrate key: virtual-key code %d\n", calibrateKey);
    std::printf("world: %s; %d passes\n\n", ActorList(scenario).c_str(), passes);
}

// `when`: "while loading" or "at the end".
void PrintBreaches(const Monitor& monitor, const char* when) {
    for (const std::string& problem : monitor.Problems())
        std::printf("! contract breach %s: %s\n", when, problem.c_str());
}

// What the passes showed, for the notes and the expectations after them:
// with the explaining build, each pass's --why block too.
struct Played {
    std::vector<SeenEffect> seen;
    UnseenSwings unseen;
    // By pass number. A pass has no entry when the listener was not listening, and an empty block
    // when it gave nothing to explain.
    std::map<int, std::vector<std::string>> why;
};

// The reasons the explaining build gives, shown as --why asks.
struct Explaining {
    ReasonListener& listener;
    WhyReport& report;
    HandleNamer name;
};

// The --why of a pass below an expectation of it not met.
const std::string unmetIndent = "  ";

// Plays the passes, each after the timeline's changes due before it, and
// prints each pass's trace.
Played PlayPasses(const Options& options, const Scenario& scenario, Cast& cast, int calibrateKey,
                  int passes, Monitor& monitor, Explaining explaining) {
    Sim::World& world = Sim::State().world;
    Timeline timeline(scenario, cast, calibrateKey);
    // Pushes made before the first pass belong to none, so both marks start at the present count.
    // Effects takes `pushesSeen` by reference, while `firstPush` is moved on by hand below.
    size_t pushesSeen = world.pushes.size();
    size_t firstPush = pushesSeen;
    Played played;
    PassReport report;
    report.pass = 1;
    report.startMs = world.clockMs;
    // The callback runs when a pass has ended, so the first pass's changes must be made before
    // RunPasses; each later pass gets its changes at the end of the one before.
    report.changes = timeline.Apply(1);
    Sim::RunPasses(passes, [&](int ended) {
        // Must come first: it makes monitor.Calls() the calls of the pass just ended, which the
        // lines below read.
        report.problems = monitor.EndOfPass(ended);
        Observe(monitor.Calls(), world, firstPush, ended, played.seen);
        played.unseen.Pass(ended, world.Player(), monitor.Calls());
        // Only after Observe, which needs the mark where this pass's pushes begin.
        firstPush = world.pushes.size();
        report.effects = Effects(monitor.Calls(), world, pushesSeen);
        report.calls = options.calls ? &monitor.Calls() : nullptr;
        PrintPass(stdout, report, world);
        if (explaining.listener.Listening()) {
            std::string time = "at " + std::to_string(report.startMs) + " ms";
            // Taken once and used twice: for the report now, and for the block kept in case an
            // expectation of this pass is not met.
            std::vector<Reason> reasons = explaining.listener.Take();
            explaining.report.Pass(uint64_t(ended), report.startMs, time, reasons, stdout);
            // Indented below an expectation not met, within the same columns.
            played.why[ended] = WhyBlock(uint64_t(ended), time, reasons, explaining.name,
                                         whyColumns - unmetIndent.size());
        }
        report = PassReport{};
        report.pass = ended + 1;
        report.startMs = world.clockMs;
        // Nothing is applied after the last pass: with 10 passes, Apply(11) would change the world
        // with no pass left to see it.
        if (ended < passes) report.changes = timeline.Apply(ended + 1);
    });
    return played;
}

// The expectations' verdict, after the summary; returns whether all were met.
// They hold for the scenario's own settings: with --ini in their place they
// are not checked.
// An expectation of one pass not met comes with the --why of that pass, when
// the explaining build played it.
bool ReportExpectations(const Options& options, const Scenario& scenario, const Played& played) {
    const std::vector<SeenEffect>& seen = played.seen;
    if (scenario.expectations.empty()) return true;
    size_t count = scenario.expectations.size();
    if (!options.ini.empty()) {
        std::printf("  expectations:       %zu, not checked: --ini replaces the settings\n", count);
        // Counts as met, so that unchecked expectations do not change the exit status.
        return true;
    }
    std::vector<UnmetExpectation> unmet = UnmetExpectations(scenario, seen);
    if (unmet.empty()) {
        std::printf("  expectations:       %zu, all met\n", count);
        return true;
    }
    std::printf("  expectations:       %zu of %zu not met\n", unmet.size(), count);
    // The unmet lines go to stderr; flushing stdout first keeps them below the summary when both
    // streams share a terminal.
    std::fflush(stdout);
    for (const UnmetExpectation& expectation : unmet) {
        std::fprintf(stderr, "%s\n", expectation.text.c_str());
        // An expectation for any pass carries pass 0, and passes count from 1, so it finds no
        // entry and prints no reasons.
        auto why = played.why.find(expectation.pass);
        if (why == played.why.end()) continue;
        if (why->second.empty())
            std::fprintf(stderr, "  why: no blow landed and no recalibration in pass %d\n",
                         expectation.pass);
        for (const std::string& line : why->second)
            std::fprintf(stderr, "%s%s\n", unmetIndent.c_str(), line.c_str());
    }
    return false;
}

}  // namespace

int RunScenario(const Options& options, const std::string& ini) {
    ScenarioResult read = ReadScenario(options.scenario);
    if (auto* error = std::get_if<ScenarioError>(&read)) return BadScenario(*error);
    // A reference into `read`, which therefore has to stay unchanged until the run is over.
    const Scenario& scenario = std::get<Scenario>(read);

    ScenarioError error;
    std::optional<std::string> settings = PlaceSettings(options, scenario, ini, error);
    if (!settings) return BadScenario(error);
    // Read back from the file, so this must follow PlaceSettings; the key is then found whichever
    // source the settings came from.
    int calibrateKey = CalibrateKeyIn(ini);
    if (!KeyGiven(scenario, calibrateKey, error)) return BadScenario(error);

    Sim::EngineState& state = Sim::State();
    Cast cast(state.world);
    SetUpWorld(scenario, cast, state.boolResultNoise);
    int passes = scenario.PassesToRun();
    PrintHeading(scenario, *settings, calibrateKey, passes);

    ReasonListener listener(state.registeredModule);
    // Only --why insists on a plugin that explains. Without it the listener may still listen, and
    // its reasons serve the unmet expectations.
    if (options.why && !listener.Listening()) {
        std::fprintf(stderr, "sandbox: %s\n", NotExplainingProblem().c_str());
        return exitCannotRun;
    }
    HandleNamer name = [&](uint32_t handle) { return state.world.NameOf(handle); };
    WhyReport why(options, name);

    Monitor monitor;
    monitor.BeforeFirstPass();
    PrintBreaches(monitor, "while loading");
    Played played =
        PlayPasses(options, scenario, cast, calibrateKey, passes, monitor, {listener, why, name});
    monitor.AtEnd(passes);
    PrintBreaches(monitor, "at the end");

    std::printf("\n");
    played.unseen.Print(stdout);
    why.PrintCounts(stdout);
    // A `seconds` of 0 leaves out the speed line.
    PrintSummary(stdout, monitor.Totals(), state.world.clockMs, 0);
    bool met = ReportExpectations(options, scenario, played);
    // A contract breach outranks the expectations: with both, the status is exitBreach, though the
    // unmet lines have been printed.
    if (monitor.Totals().breaches != 0) return exitBreach;
    return met ? exitClean : exitUnmet;
}

}  // namespace Stage
