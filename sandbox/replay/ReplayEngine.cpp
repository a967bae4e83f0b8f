// The ten engine functions of the replay engine. In the prelude they are the
// simulated engine's; while replaying, each call is met against the next call
// of the recorded pass and answered as the game answered it then.
#include "sandbox/replay/ReplayEngine.h"

#include <intrin.h>

#include <cstdio>
#include <cstring>

#include "recorder/ImportRoute.h"
#include "sandbox/sim/Fiber.h"
#include "text/Numbers.h"

namespace Replay {

using namespace TraceFormat;

namespace {

// The one fiber the plugin's "main" runs on. RunPass resumes it; WaitMs(0), a departure or a
// breach switches back to the controller.
Sim::ScriptFiber script;

// Tells whether the page holding the address can be read, so that a bad argument word is kept as
// it is and does not fault when followed.
bool Readable(uint32_t address) {
    MEMORY_BASIC_INFORMATION info;
    if (address == 0 ||
        !VirtualQuery(reinterpret_cast<void*>(uintptr_t(address)), &info, sizeof info))
        return false;
    return info.State == MEM_COMMIT && !(info.Protect & (PAGE_NOACCESS | PAGE_GUARD));
}

// Time stamp counter ticks inside the engine's functions.
struct Inside {
    // Taken before the constructor body runs, so the bookkeeping counts as engine time and not as
    // the plugin's.
    uint64_t start = __rdtsc();
    Inside() {
        EngineState& state = State();
        // The call before this one left its end here because a key read followed it; the gap up to
        // this call is the time of that read. With an end at 1000 and a start at 1700, 700 ticks
        // are added.
        if (state.keyReadStart) state.keyReadTicks += start - state.keyReadStart;
        state.keyReadStart = 0;
    }
    ~Inside() {
        EngineState& state = State();
        uint64_t end = __rdtsc();
        state.engineTicks += end - start;
        // PassOverReads raised the flag during this call, so the gap to be measured begins as the
        // call returns to the plugin.
        if (state.keyReadFollows) state.keyReadStart = end;
        state.keyReadFollows = false;
    }
};

// The key reads (and settings reads) that follow the calls met so far.
void PassOverReads() {
    EngineState& state = State();
    while (state.next < state.pass->events.size() && !state.pass->events[state.next].IsCall()) {
        const Event& event = state.pass->events[state.next++];
        // The read is queued for MeetRead to compare when the plugin makes it; a key read also has
        // its recorded keyboard state set now, before the plugin can ask.
        state.readsDue.push_back(event);
        if (event.tag != keyRead) continue;
        ApplyKeyRead(event);
        state.keyReadFollows = true;
    }
}

// Meets the call against the trace: the recorded event to answer from, or the
// end of the run here when the plugin departs from the trace.
[[noreturn]] void Depart(const std::optional<Event>& expected) {
    EngineState& state = State();
    state.expected = expected;
    state.phase = Phase::Diverged;
    // The script must not run on past a departure, and this function may not return. RunPass does
    // not resume a diverged script; the loop holds even if something else does.
    for (;;) Sim::BackToController(script);
}

// Compares the plugin's call with the next recorded event and steps past it. For the events call,
// key read, call, meeting the first call moves `next` from 0 to 2 and leaves the key read in
// readsDue. The reference returned points into the recorded pass, so it is good only while that
// pass is held.
const Event& Meet(Event made) {
    EngineState& state = State();
    // A read the trace holds before this call, which the plugin did not make.
    if (!state.readsDue.empty()) {
        state.made.push_back(std::move(made));
        Depart(state.readsDue.front());
    }
    PassOverReads();
    const std::vector<Event>& events = state.pass->events;
    bool same = state.next < events.size() && SameCall(events[state.next], made);
    // Kept before any departure, because the report takes the last entry as the call made and the
    // count as its position. The comparison comes first, since the move empties `made`.
    state.made.push_back(std::move(made));
    if (!same)
        Depart(state.next < events.size() ? std::optional<Event>(events[state.next])
                                          : std::nullopt);
    const Event& recorded = events[state.next++];
    // Reads that follow the call have to be queued, and their key states set, before the plugin
    // gets control back.
    PassOverReads();
    return recorded;
}

bool Replaying() { return State().phase == Phase::Replaying; }

// A breach of the engine contract ends the run here, as a departure does.
[[noreturn]] void Breach(std::string what) {
    // The text set here is what ReplayPasses checks first, so a breach is reported as such and not
    // as a departure.
    EngineState& state = State();
    state.breach = std::move(what);
    state.phase = Phase::Diverged;
    for (;;) Sim::BackToController(script);
}

Event Made(Tag tag) {
    Event event;
    event.tag = tag;
    return event;
}

}  // namespace

// The one state shared by the engine functions, the prelude and the replay run, built at the first
// call.
EngineState& State() {
    static EngineState state;
    return state;
}

namespace {

using KeyStateFunction = SHORT(WINAPI*)(int);
using ProfileIntFunction = UINT(WINAPI*)(LPCWSTR, LPCWSTR, INT, LPCWSTR);
// Both stay null until MeetWindowsReads has routed the imports; a replayed read then passes on to
// them.
KeyStateFunction systemKeyState = nullptr;
ProfileIntFunction systemProfileInt = nullptr;

// Meets a read of the plugin against the first read due.
void MeetRead(Event made) {
    EngineState& state = State();
    if (state.phase != Phase::Replaying) return;
    // Only the oldest read due counts, so the order of the reads matters as well as their keys.
    // The recorded values are not compared here.
    bool same = !state.readsDue.empty() && state.readsDue.front().tag == made.tag &&
                state.readsDue.front().key == made.key && state.readsDue.front().text == made.text;
    // Copied before the pop, since the departure still has to show it.
    std::optional<Event> expected;
    if (!state.readsDue.empty()) expected = state.readsDue.front();
    if (!state.readsDue.empty()) state.readsDue.pop_front();
    if (same) return;
    state.made.push_back(std::move(made));
    Depart(expected);
}

SHORT WINAPI ReplayedKeyState(int virtualKey) {
    Event made = Made(keyRead);
    made.key = uint8_t(virtualKey);
    // A key code outside a byte would be cut to another key, 0x101 to 0x01, so it goes to Windows
    // without being met.
    if (virtualKey >= 0 && virtualKey < 256) MeetRead(std::move(made));
    return systemKeyState ? systemKeyState(virtualKey) : SHORT(0);
}

UINT WINAPI ReplayedProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR path) {
    Event made = Made(settingsRead);
    // Narrows the key name for the comparison with the recorded text; a character outside ASCII
    // becomes '?'.
    for (size_t i = 0; key && key[i]; ++i) made.text += key[i] < 0x80 ? char(key[i]) : '?';
    MeetRead(std::move(made));
    // The value comes from the settings file, into which the replay wrote the recorded settings
    // before the first pass.
    return systemProfileInt ? systemProfileInt(section, key, defaultValue, path) : 0;
}

}  // namespace

void MeetWindowsReads(HMODULE module) {
    if (void* was = Recorder::RouteImport(module, "USER32.dll", "GetKeyState",
                                          reinterpret_cast<void*>(ReplayedKeyState)))
        systemKeyState = reinterpret_cast<KeyStateFunction>(was);
    if (void* was = Recorder::RouteImport(module, "KERNEL32.dll", "GetPrivateProfileIntW",
                                          reinterpret_cast<void*>(ReplayedProfileInt)))
        systemProfileInt = reinterpret_cast<ProfileIntFunction>(was);
}

bool ScriptReady() { return script.fiber != nullptr; }

void RunPass() {
    EngineState& state = State();
    // Without a fiber, or once the script has ended or diverged, there is nothing to resume, and
    // passEnded keeps its old value.
    if (!script.fiber || script.ended || state.phase == Phase::Diverged) return;
    state.passEnded = false;
    // A pass may begin with reads, before any call could have queued them.
    if (Replaying()) PassOverReads();
    Sim::ResumeFiber(script);
}

}  // namespace Replay

using namespace Replay;
using namespace TraceFormat;

extern "C" {

void __cdecl Replay_Nativecall(const char* className, const char* functionName, int argCount,
                               uint32_t* args, uint32_t* result) {
    // Outside a replay the call goes to the simulated engine, and nothing is recorded or compared.
    if (!Replaying()) return Sim::Sim_Nativecall(className, functionName, argCount, args, result);
    Inside inside;
    Event made = Made(nativeCall);
    made.className = className ? className : "";
    made.name = functionName ? functionName : "";
    made.argCount = argCount;
    std::vector<Sim::ArgKind> kinds;
    bool hasResult = false;
    Sim::FunctionKinds(made.className, made.name, kinds, hasResult);
    // At most eight words are kept, as stringMask has one bit for each; argCount itself is
    // compared as given.
    int kept = argCount < 0 ? 0 : argCount > 8 ? 8 : argCount;
    for (int i = 0; i < kept && args; ++i) {
        uint32_t word = args[i];
        // The kinds leave out args[0], so word i has kind i - 1. A string argument is the address
        // of a place that holds the handle: with kinds[0] a string, args[1] is replaced by the
        // handle found there and bit 1 of the mask is set.
        if (i >= 1 && size_t(i - 1) < kinds.size() &&
            kinds[size_t(i - 1)] == Sim::ArgKind::String && Readable(word)) {
            std::memcpy(&word, reinterpret_cast<const void*>(uintptr_t(args[i])), 4);
            made.stringMask = uint8_t(made.stringMask | (1u << i));
        }
        made.words.push_back(word);
    }
    // Checked before the call is met, so that a dead string is reported as a breach even where the
    // trace holds the same call.
    for (size_t i = 0; i < made.words.size(); ++i)
        if (((made.stringMask >> i) & 1u) && !State().texts.count(made.words[i]))
            Breach("it passes engine string " + Text::HexWord(made.words[i]) + " to " +
                   made.className + "." + made.name +
                   ", a string not alive (freed before, or never made)");
    const Event& recorded = Meet(std::move(made));
    if (result) *result = recorded.result;
    // Only the low byte of the answer counts as the truth value: 0x100 is false. CountPass uses
    // the flag to sort the pass into fight or idle time.
    if (recorded.className == "Actor" && recorded.name == "IsInCombat" && (recorded.result & 0xFF))
        State().inCombat = true;
}

double __cdecl Replay_Obscriptcall(const char* conditionName, uint32_t reference, uint32_t word2,
                                   uint32_t word3) {
    if (!Replaying()) return Sim::Sim_Obscriptcall(conditionName, reference, word2, word3);
    Inside inside;
    Event made = Made(conditionCall);
    made.name = conditionName ? conditionName : "";
    made.reference = reference;
    made.extra[0] = word2;
    made.extra[1] = word3;
    return Meet(std::move(made)).value;
}

void __cdecl Replay_ExecuteConsoleCommand(const char* command, uint32_t reference) {
    if (!Replaying()) return Sim::Sim_ExecuteConsoleCommand(command, reference);
    Inside inside;
    Event made = Made(consoleCommand);
    made.text = command ? command : "";
    made.reference = reference;
    Meet(std::move(made));
}

void __cdecl Replay_WaitMs(int milliseconds) {
    EngineState& state = State();
    if (state.phase == Phase::Prelude) {
        Sim::Sim_WaitMs(milliseconds);
    } else if (Replaying()) {
        uint64_t start = __rdtsc();
        Event made = Made(wait);
        made.number = milliseconds;
        Meet(std::move(made));
        // The pass's plugin time ends where its WaitMs(0) begins.
        if (milliseconds != 0) {
            state.recalibrated = true;
            // Added by hand, because WaitMs(0) must not count as engine time: CountPass measures
            // only up to passEndTick, which is taken before that call is met.
            state.engineTicks += __rdtsc() - start;
        } else {
            state.passEndTick = start;
        }
    }
    if (milliseconds != 0 || state.phase == Phase::Loading) return;
    // Set before the switch, as the controller looks at it as soon as RunPass returns; this call
    // itself returns to the plugin only when the next pass is run.
    state.passEnded = true;
    Sim::BackToController(script);
}

uint32_t __cdecl Replay_BSString_Create(const char* text) {
    if (!Replaying()) return Sim::Sim_BSString_Create(text);
    Inside inside;
    Event made = Made(stringCreate);
    made.text = text ? text : "";
    const Event& recorded = Meet(std::move(made));
    // The plugin gets the recorded handle, so its later calls carry the same handle words as the
    // trace.
    State().texts[recorded.handle] = recorded.text;
    return recorded.handle;
}

void __cdecl Replay_BSString_Free(uint32_t handle) {
    if (!Replaying()) return Sim::Sim_BSString_Free(handle);
    Inside inside;
    if (!State().texts.count(handle))
        Breach("it frees engine string " + Text::HexWord(handle) +
               ", a string not alive (freed before, or never made)");
    Event made = Made(stringFree);
    made.handle = handle;
    Meet(std::move(made));
    // Dropped only after the call is met, so a departure at this free can still show the text. A
    // later create may bring the same handle back to life.
    State().texts.erase(handle);
}

// While loading, the call is kept to be met with the trace's first.
void __cdecl Replay_RegisterPlugin(HMODULE module) {
    EngineState& state = State();
    Event made = Made(registerPlugin);
    made.reference = uint32_t(uintptr_t(module));
    if (state.phase != Phase::Loading) {
        if (Replaying()) Meet(std::move(made));
        return;
    }
    // StartPass compares this with the first event of a trace that starts at the load.
    state.registration = made;
    state.module = module;
    FARPROC main = module ? GetProcAddress(module, "main") : nullptr;
    // A module without an exported "main" gets no script, and ScriptReady stays false; a further
    // registration does not start a second one.
    if (!main || script.fiber) return;
    Sim::StartFiber(script, reinterpret_cast<void (*)()>(reinterpret_cast<void*>(main)));
}

// Shared by the three exports below: the simulated answer outside a replay, the recorded one
// within it.
static uint32_t Unused(const char* name, uint32_t simulated) {
    if (!Replaying()) return simulated;
    Event made = Made(unusedExport);
    made.name = name;
    return Meet(std::move(made)).result;
}

uint32_t __cdecl Replay_GetPlayerObjectHandle() {
    // Arguments are evaluated before Unused looks at the phase, so the test here keeps the
    // simulated engine from being called during a replay.
    return Unused("GetPlayerObjectHandle", Replaying() ? 0 : Sim::Sim_GetPlayerObjectHandle());
}

uint32_t __cdecl Replay_GetConsoleSelectedRef() {
    return Unused("GetConsoleSelectedRef", Replaying() ? 0 : Sim::Sim_GetConsoleSelectedRef());
}

uint32_t __cdecl Replay_dyn_cast(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
    return Unused("dyn_cast", Replaying() ? 0 : Sim::Sim_dyn_cast(a, b, c, d, e));
}

}  // extern "C"
