// The replay run: the trace's settings beside the plugin, the prelude where
// the file begins later in a session, then pass after pass until the trace
// ends or the plugin departs from it.
#include "sandbox/replay/ReplayRun.h"

#include <windows.h>

#include <intrin.h>

#include <deque>

#include "sandbox/replay/Allocations.h"
#include "sandbox/replay/ModuleVersion.h"
#include "sandbox/replay/PassPrint.h"
#include "sandbox/replay/Prelude.h"
#include "sandbox/replay/ReplayEngine.h"
#include "sandbox/stage/command/Run.h"
#include "sandbox/stage/files/PluginIni.h"
#include "sandbox/stage/why/Reasons.h"
#include "sandbox/stage/why/WhyReport.h"
#include "text/Numbers.h"

namespace Replay {

namespace {

constexpr size_t passesShownBefore = 2;

std::string UtcTime(uint64_t fileTime) {
    FILETIME time{DWORD(fileTime), DWORD(fileTime >> 32)};
    SYSTEMTIME utc;
    if (!FileTimeToSystemTime(&time, &utc)) return "(no time)";
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u UTC", utc.wYear, utc.wMonth,
                  utc.wDay, utc.wHour, utc.wMinute, utc.wSecond);
    return text;
}

double Seconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

struct Timing {
    double ticks = 0, keyReadTicks = 0;
    uint64_t passes = 0;
    void Add(uint64_t pluginTicks, uint64_t keyRead) {
        ticks += double(pluginTicks);
        keyReadTicks += double(keyRead);
        ++passes;
    }
};

std::string PerPass(const Timing& timing, double ticksPerMicrosecond, const char* what) {
    if (timing.passes == 0) return std::string("no ") + what + " passes";
    char text[160];
    double perPass = double(timing.passes) * ticksPerMicrosecond;
    std::snprintf(text, sizeof text, "%s %.2f us, %.2f us of it outside the key read (%llu passes)",
                  what, timing.ticks / perPass, (timing.ticks - timing.keyReadTicks) / perPass,
                  static_cast<unsigned long long>(timing.passes));
    return text;
}

// A call the plugin made, without the answer it did not get.
std::string Made(const Event& event, const Shown& shown) {
    if (!event.IsCall()) return ReadText(event, false);
    if (event.tag == TraceFormat::conditionCall)
        return event.name + "(" + shown.world.NameOf(event.reference) + ")";
    return Record(event, State().texts, false).Describe(shown.world);
}

// What the replay met so far, pass after pass.
struct Replayed {
    uint64_t passes = 0, calls = 0, clockMs = 0;
    Timing idle, fight;
    uint64_t firstPassAllocations = 0;
    bool stoppedAtRange = false;
    Shown shown;
    std::deque<ShownPass> before;  // the last passes met, to show before a departure
};

// "replayed 3 passes (1 to 3), 40 calls, simulated time 0 ms"
std::string ReplayedText(const Replayed& replayed, uint32_t firstPass) {
    std::string text = "replayed " + Text::Counted(replayed.passes, "pass", "passes");
    if (replayed.passes > 0)
        text += " (" + std::to_string(firstPass) + " to " +
                std::to_string(firstPass + replayed.passes - 1) + ")";
    return text + ", " + Text::Counted(replayed.calls, "call", "calls") + ", simulated time " +
           std::to_string(replayed.clockMs) + " ms";
}

// Where the trace is damaged, and the whole passes after it left unreplayed.
void PrintDamage(const TraceDamage& damage, const std::string& replayed) {
    std::printf("the trace is damaged at pass %u: %s\n", damage.pass, damage.cause.c_str());
    std::printf("%s: identical up to the damage\n", replayed.c_str());
    std::printf("after the damage: %s", Text::Counted(damage.bytesAfter, "byte", "bytes").c_str());
    if (damage.readableFrom == 0) {
        std::printf(", none of them a whole pass\n");
    } else {
        std::printf("; whole again from pass %u: %s (%u to %u) not replayed%s\n",
                    damage.readableFrom,
                    Text::Counted(damage.wholePassesAfter, "whole pass", "whole passes").c_str(),
                    damage.readableFrom, damage.lastWholePass,
                    damage.moreDamageAfter ? ", and more damage after them" : "");
    }
}

// The end of a replay that met every pass it reached.
int Outcome(const TraceReader& reader, const Replayed& replayed, uint32_t firstPass) {
    std::string text = ReplayedText(replayed, firstPass);
    if (replayed.stoppedAtRange) {
        std::printf("%s: identical up to the end of --passes\n", text.c_str());
        return Stage::exitClean;
    }
    if (reader.End() == TraceEnd::whole) {
        std::printf("%s: identical\n", text.c_str());
        return Stage::exitClean;
    }
    if (reader.End() == TraceEnd::cut) {
        std::printf(
            "the trace is cut inside pass %u, where the game stopped: replayed up to its "
            "last whole pass\n%s: identical\n",
            reader.CutPass(), text.c_str());
        return Stage::exitClean;
    }
    PrintDamage(reader.Damage(), text);
    return Stage::exitDamagedTrace;
}

int Refuse(const std::string& problem, int status = Stage::exitBadInput) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return status;
}

// A trace of another version replays against the build of that version, or
// any other given on purpose; "" when this one may replay it.
std::string VersionProblem(const Stage::Options& options, const TraceHeader& header) {
    if (header.pluginVersion == BRAWLRUNE_VERSION || !options.plugin.empty()) return {};
    return options.replay + ": recorded by Brawlrune " + header.pluginVersion +
           "; this sandbox's plugin is Brawlrune " BRAWLRUNE_VERSION
           ": give the build of Brawlrune " +
           header.pluginVersion + " with --plugin PATH";
}

// The settings the trace holds, written beside the plugin for it to read.
std::string WriteRecordedSettings(const TraceHeader& header, const std::string& ini,
                                  const std::string& trace) {
    std::vector<Stage::Setting> settings;
    for (const auto& [key, value] : header.settings) settings.push_back({key, value, 0});
    return Stage::WriteSettings(ini, settings, trace);
}

// What was recorded, when and by what, and the loop state it starts from.
void PrintRecording(const Stage::Options& options, const TraceHeader& header,
                    const std::string& pluginVersion) {
    std::printf("Brawlrune replay: %s\n", options.replay.c_str());
    std::printf("recorded by Brawlrune %s (%s), session of %s, file %u of it, from pass %u\n",
                header.pluginVersion.c_str(), header.build.c_str(),
                UtcTime(header.sessionStart).c_str(), header.fileIndex + 1, header.firstPass);
    if (!options.plugin.empty())
        std::printf("replayed against %s, Brawlrune %s%s\n", options.plugin.c_str(),
                    pluginVersion.empty() ? "(no version)" : pluginVersion.c_str(),
                    pluginVersion == header.pluginVersion ? "" : ", another version");
    std::printf("settings: the %zu values read then, written beside the plugin\n",
                header.settings.size());
    std::printf("loop state at pass %u: kept skill %s, armsman fraction %s, latch %s\n",
                header.firstPass,
                Text::ShortestText(Text::FloatOfBits(header.lastSkillBits)).c_str(),
                Text::ShortestText(Text::FloatOfBits(header.fractionBits)).c_str(),
                header.latched ? "set" : "clear");
}

// The engine's state at the start of a pass; the first pass of a trace that
// starts at the load begins with the registration made while loading.
void StartPass(EngineState& state, const RecordedPass& pass, bool registrationDue) {
    state.pass = &pass;
    state.next = 0;
    state.made.clear();
    state.expected.reset();
    state.readsDue.clear();
    state.inCombat = state.recalibrated = false;
    state.engineTicks = state.keyReadTicks = state.keyReadStart = 0;
    if (!registrationDue) return;
    state.made.push_back(*state.registration);
    if (pass.events.empty() || !SameCall(pass.events[0], *state.registration)) {
        if (!pass.events.empty()) state.expected = pass.events[0];
        state.phase = Phase::Diverged;
    } else {
        state.next = 1;
    }
}

// Where the plugin left the trace: the call recorded, the call made, and
// the passes before it as recorded.
void PrintDeparture(const EngineState& state, const RecordedPass& pass, uint64_t passStartMs,
                    Replayed& replayed) {
    Shown& shown = replayed.shown;
    ShownPass upTo = Show(pass, state.next, passStartMs, shown);
    std::printf("pass %u: the plugin departs from the trace at its call %zu\n", pass.number,
                state.made.size());
    std::printf("  recorded: %s\n",
                !state.expected ? "(no further call in the pass)"
                : state.expected->IsCall()
                    ? Record(*state.expected, state.texts).Describe(shown.world).c_str()
                    : ReadText(*state.expected).c_str());
    std::printf("  made:     %s\n", state.passEnded || state.made.empty()
                                        ? "(the script ended)"
                                        : Made(state.made.back(), shown).c_str());
    std::printf("\nthe passes before it, as recorded:\n");
    for (const ShownPass& shownPass : replayed.before) Print(shownPass, shown);
    std::printf("pass %u up to the difference:\n", pass.number);
    Print(upTo, shown);
}

// A pass the plugin met whole: its calls and waits counted, its time taken
// (the first pass and a recalibration's left out), shown with --calls.
void CountPass(const EngineState& state, const RecordedPass& pass, uint64_t resumedTick,
               uint64_t passStartMs, const Stage::Options& options, Replayed& replayed) {
    ++replayed.passes;
    if (replayed.passes == 1) replayed.firstPassAllocations = Allocations();
    for (const Event& event : pass.events) {
        if (!event.IsCall()) continue;
        ++replayed.calls;
        if (event.tag == TraceFormat::wait) replayed.clockMs += uint64_t(event.number);
    }
    uint64_t passTicks = state.passEndTick - resumedTick;
    if (replayed.passes > 1 && !state.recalibrated && passTicks >= state.engineTicks)
        (state.inCombat ? replayed.fight : replayed.idle)
            .Add(passTicks - state.engineTicks, state.keyReadTicks);
    ShownPass shownPass = Show(pass, pass.events.size(), passStartMs, replayed.shown);
    if (options.calls &&
        (!options.passes.given || options.passes.Holds(pass.number, pass.sinceLoadMs)))
        Print(shownPass, replayed.shown);
    replayed.before.push_back(std::move(shownPass));
    if (replayed.before.size() > passesShownBefore) replayed.before.pop_front();
}

// After the last pass: how the replay ended, the plugin's time per pass and
// its heap allocations.
int PrintSummary(const TraceReader& reader, const Replayed& replayed, uint32_t firstPass,
                 double ticksPerMicrosecond) {
    int status = Outcome(reader, replayed, firstPass);
    if (replayed.passes == 0) return status;
    std::printf("plugin time per pass (no recalibration): %s; %s\n",
                PerPass(replayed.idle, ticksPerMicrosecond, "idle").c_str(),
                PerPass(replayed.fight, ticksPerMicrosecond, "fight").c_str());
    std::printf("plugin heap allocations: %llu in pass %u, %s after it\n",
                static_cast<unsigned long long>(replayed.firstPassAllocations), firstPass,
                (std::to_string(Allocations() - replayed.firstPassAllocations) + " in the " +
                 Text::Counted(replayed.passes - 1, "pass", "passes"))
                    .c_str());
    return status;
}

// How --why names the time of a pass: the game's, or the plugin's waits.
std::string PassTime(const RecordedPass& pass, uint64_t passStartMs) {
    if (pass.timed) return "game time " + GameTime(pass.sinceLoadMs);
    return "after " + std::to_string(passStartMs) + " ms of the plugin's waits";
}

// The plugin run over the trace's passes, each met call by call, until the
// trace ends, the range given ends or the plugin departs from the trace.
int ReplayPasses(TraceReader& reader, const Stage::Options& options) {
    EngineState& state = State();
    Replayed replayed;
    Stage::ReasonListener listener(options.why ? state.module : nullptr);
    if (options.why && !listener.Listening())
        return Refuse("replay: " + Stage::NotExplainingProblem(), Stage::exitCannotRun);
    Stage::WhyReport why(options,
                         [&](uint32_t handle) { return replayed.shown.world.NameOf(handle); });
    RecordedPass pass;
    double startSeconds = Seconds();
    uint64_t startTicks = __rdtsc();
    state.phase = Phase::Replaying;
    // Heap allocations in the first pass (the plugin's start, when the trace
    // starts at the load) and in the passes after it.
    CountAllocations(state.module);
    MeetWindowsReads(state.module);
    while (reader.Next(pass)) {
        if (options.passes.given && options.passes.After(pass.number, pass.sinceLoadMs)) {
            replayed.stoppedAtRange = true;
            break;
        }
        uint64_t passStartMs = replayed.clockMs;
        StartPass(state, pass, replayed.passes == 0 && reader.Header().startsAtLoad);
        uint64_t resumed = __rdtsc();
        RunPass();
        if (!state.breach.empty()) {
            std::printf("pass %u: the plugin breaks the engine contract: %s\n", pass.number,
                        state.breach.c_str());
            return Stage::exitBreach;
        }
        if (state.phase == Phase::Diverged || !state.passEnded) {
            PrintDeparture(state, pass, passStartMs, replayed);
            return Stage::exitBreach;
        }
        CountPass(state, pass, resumed, passStartMs, options, replayed);
        if (listener.Listening())
            why.Pass(pass.number, pass.sinceLoadMs, PassTime(pass, passStartMs), listener.Take(),
                     stdout);
    }
    double ticksPerMicrosecond =
        double(__rdtsc() - startTicks) / ((Seconds() - startSeconds) * 1e6);
    if (options.calls) std::printf("\n");
    if (listener.Listening()) {
        if (!options.calls) std::printf("\n");
        why.PrintCounts(stdout);
        std::printf("\n");
    }
    return PrintSummary(reader, replayed, reader.Header().firstPass, ticksPerMicrosecond);
}

}  // namespace

int RunReplay(const Stage::Options& options, const std::string& ini) {
    TraceReader reader;
    if (!reader.Open(options.replay))
        return Refuse(reader.Problem(),
                      reader.Unreadable() ? Stage::exitFileError : Stage::exitBadInput);
    if (options.answers) {
        PrintAnswers(reader, options.passes, stdout);
        return reader.End() == TraceEnd::damaged ? Stage::exitDamagedTrace : Stage::exitClean;
    }
    const TraceHeader& header = reader.Header();
    EngineState& state = State();
    if (!ScriptReady() || !state.registration) {
        std::fprintf(stderr, "engine: the plugin has not registered; there is no script to run\n");
        return Stage::exitCannotRun;
    }
    std::string problem = VersionProblem(options, header);
    if (!problem.empty()) return Refuse(problem);
    problem = WriteRecordedSettings(header, ini, options.replay);
    if (!problem.empty()) return Refuse(problem, Stage::exitFileError);
    PrintRecording(options, header, ModuleVersion(state.module));
    if (!header.startsAtLoad) {
        std::string account;
        problem = RunPrelude(header, state.module, account);
        // The plugin cannot be brought to the loop state the trace starts from.
        if (!problem.empty()) return Refuse(options.replay + ": " + problem, Stage::exitBreach);
        std::printf("brought to it by %s\n", account.c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
    return ReplayPasses(reader, options);
}

}  // namespace Replay
