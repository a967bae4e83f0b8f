// The replay run: the trace's settings beside the plugin, the prelude where
// the file begins later in a session, then pass after pass until the trace
// ends or the plugin departs from it.
#include "sandbox/replay/ReplayRun.h"

#include <windows.h>

#include <intrin.h>

#include <cstring>
#include <deque>

#include "sandbox/replay/Allocations.h"
#include "sandbox/replay/Prelude.h"
#include "sandbox/replay/ReplayEngine.h"
#include "sandbox/stage/command/Run.h"
#include "sandbox/stage/files/PluginIni.h"
#include "sandbox/stage/run/Numbers.h"
#include "sandbox/stage/run/Trace.h"

namespace Replay {

namespace {

constexpr size_t passesShownBefore = 2;

float FloatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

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

// Handles are shown as the sandbox shows them; the player by name.
struct Shown {
    Sim::World world;
    Shown() { world.actors.clear(); }
    void Note(const Event& event) {
        if (event.tag == TraceFormat::nativeCall && event.className == "Game" &&
            event.name == "GetPlayer" && event.result != 0)
            world.actors[event.result].name = "player";
    }
};

struct ShownPass {
    uint32_t number = 0;
    uint64_t startMs = 0;
    std::vector<Sim::CallRecord> calls;
};

ShownPass Show(uint32_t number, uint64_t startMs, const std::vector<Event>& events, Shown& shown) {
    ShownPass pass{number, startMs, {}};
    for (const Event& event : events) {
        if (!event.IsCall()) continue;
        shown.Note(event);
        pass.calls.push_back(Record(event, State().texts));
    }
    return pass;
}

void Print(const ShownPass& pass, const Shown& shown) {
    Stage::PassReport report;
    report.pass = int(pass.number);
    report.startMs = pass.startMs;
    report.calls = &pass.calls;
    Stage::PrintPass(stdout, report, shown.world);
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
    if (event.tag == TraceFormat::conditionCall)
        return event.name + "(" + shown.world.NameOf(event.reference) + ")";
    return Record(event, State().texts, false).Describe(shown.world);
}

int Refuse(const std::string& problem, int status = Stage::exitBadInput) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return status;
}

}  // namespace

int RunReplay(const Stage::Options& options, const std::string& ini) {
    TraceReader reader;
    if (!reader.Open(options.replay))
        return Refuse(reader.Problem(),
                      reader.Unreadable() ? Stage::exitFileError : Stage::exitBadInput);
    if (options.answers) {
        PrintAnswers(reader, stdout);
        return Stage::exitClean;
    }
    const TraceHeader& header = reader.Header();
    EngineState& state = State();
    if (!ScriptReady() || !state.registration) {
        std::fprintf(stderr, "engine: the plugin has not registered; there is no script to run\n");
        return Stage::exitCannotRun;
    }
    std::vector<Stage::Setting> settings;
    for (const auto& [key, value] : header.settings) settings.push_back({key, value, 0});
    std::string problem = Stage::WriteSettings(ini, settings, options.replay);
    if (!problem.empty()) return Refuse(problem, Stage::exitFileError);

    std::printf("Brawlrune replay: %s\n", options.replay.c_str());
    std::printf("recorded by Brawlrune %s (%s), session of %s, file %u of it, from pass %u\n",
                header.pluginVersion.c_str(), header.build.c_str(),
                UtcTime(header.sessionStart).c_str(), header.fileIndex + 1, header.firstPass);
    std::printf("settings: the %zu values read then, written beside the plugin\n",
                header.settings.size());
    std::printf("loop state at pass %u: kept skill %s, armsman fraction %s, latch %s\n",
                header.firstPass, Stage::FloatText(FloatOf(header.lastSkillBits)).c_str(),
                Stage::FloatText(FloatOf(header.fractionBits)).c_str(),
                header.latched ? "set" : "clear");
    if (!header.startsAtLoad) {
        std::string account;
        problem = RunPrelude(header, state.module, account);
        // The plugin cannot be brought to the loop state the trace starts from.
        if (!problem.empty()) return Refuse(options.replay + ": " + problem, Stage::exitBreach);
        std::printf("brought to it by %s\n", account.c_str());
    }
    std::printf("\n");
    std::fflush(stdout);

    Shown shown;
    std::deque<ShownPass> before;
    RecordedPass pass;
    uint64_t passes = 0, calls = 0, clockMs = 0;
    Timing idle, fight;
    double startSeconds = Seconds();
    uint64_t startTicks = __rdtsc();
    state.phase = Phase::Replaying;
    // Heap allocations in the first pass (the plugin's start, when the trace
    // starts at the load) and in the passes after it.
    CountAllocations(state.module);
    uint64_t firstPassAllocations = 0;
    while (reader.Next(pass)) {
        state.pass = &pass;
        state.next = 0;
        state.made.clear();
        state.expected.reset();
        state.inCombat = state.recalibrated = false;
        state.engineTicks = state.keyReadTicks = state.keyReadStart = 0;
        uint64_t passStartMs = clockMs;
        if (passes == 0 && header.startsAtLoad) {
            state.made.push_back(*state.registration);
            if (pass.events.empty() || !SameCall(pass.events[0], *state.registration)) {
                if (!pass.events.empty()) state.expected = pass.events[0];
                state.phase = Phase::Diverged;
            } else {
                state.next = 1;
            }
        }
        uint64_t resumed = __rdtsc();
        RunPass();
        if (state.phase == Phase::Diverged || !state.passEnded) {
            for (size_t i = 0; i < state.next; ++i) shown.Note(pass.events[i]);
            std::printf("pass %u: the plugin departs from the trace at its call %zu\n", pass.number,
                        state.made.size());
            std::printf("  recorded: %s\n",
                        state.expected
                            ? Record(*state.expected, state.texts).Describe(shown.world).c_str()
                            : "(no further call in the pass)");
            std::printf("  made:     %s\n", state.passEnded || state.made.empty()
                                                ? "(the script ended)"
                                                : Made(state.made.back(), shown).c_str());
            std::printf("\nthe passes before it, as recorded:\n");
            for (const ShownPass& shownPass : before) Print(shownPass, shown);
            std::vector<Event> metBefore(pass.events.begin(),
                                         pass.events.begin() + std::ptrdiff_t(state.next));
            std::printf("pass %u up to the difference:\n", pass.number);
            Print(Show(pass.number, passStartMs, metBefore, shown), shown);
            return Stage::exitBreach;
        }
        ++passes;
        if (passes == 1) firstPassAllocations = Allocations();
        for (const Event& event : pass.events) {
            if (!event.IsCall()) continue;
            ++calls;
            if (event.tag == TraceFormat::wait) clockMs += uint64_t(event.number);
        }
        uint64_t passTicks = state.passEndTick - resumed;
        if (passes > 1 && !state.recalibrated && passTicks >= state.engineTicks)
            (state.inCombat ? fight : idle).Add(passTicks - state.engineTicks, state.keyReadTicks);
        ShownPass shownPass = Show(pass.number, passStartMs, pass.events, shown);
        if (options.calls) Print(shownPass, shown);
        before.push_back(std::move(shownPass));
        if (before.size() > passesShownBefore) before.pop_front();
    }
    double ticksPerMicrosecond =
        double(__rdtsc() - startTicks) / ((Seconds() - startSeconds) * 1e6);
    if (options.calls) std::printf("\n");
    if (!reader.Ending().empty())
        std::printf("the trace is %s: replayed up to its last whole pass\n",
                    reader.Ending().c_str());
    std::printf("replayed %llu passes, %llu calls, simulated time %llu ms: identical\n",
                static_cast<unsigned long long>(passes), static_cast<unsigned long long>(calls),
                static_cast<unsigned long long>(clockMs));
    std::printf("plugin time per pass (no recalibration): %s; %s\n",
                PerPass(idle, ticksPerMicrosecond, "idle").c_str(),
                PerPass(fight, ticksPerMicrosecond, "fight").c_str());
    std::printf("plugin heap allocations: %llu in pass %u, %llu in the %llu passes after it\n",
                static_cast<unsigned long long>(firstPassAllocations), header.firstPass,
                static_cast<unsigned long long>(Allocations() - firstPassAllocations),
                static_cast<unsigned long long>(passes > 0 ? passes - 1 : 0));
    return Stage::exitClean;
}

}  // namespace Replay
