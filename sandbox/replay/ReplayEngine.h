// The replay engine: a stand-in ScriptDragon.dll that answers each call of the
// plugin from a trace, as long as the plugin makes the calls the trace holds,
// in their order. Before the trace begins it may play the plugin through the
// simulated engine (the prelude), to bring it into the trace's loop state.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/replay/TraceReader.h"
#include "sandbox/sim/Engine.h"

namespace Replay {

enum class Phase { Loading, Prelude, Replaying, Diverged };

struct EngineState {
    Phase phase = Phase::Loading;
    HMODULE module = nullptr;           // registered
    std::optional<Event> registration;  // the RegisterPlugin call made while loading
    // Replaying: the pass and the next event of it to meet.
    const RecordedPass* pass = nullptr;
    size_t next = 0;
    std::vector<Event> made;                // the calls the plugin made in this pass
    std::optional<Event> expected;          // at a difference: the call the trace holds
    std::string breach;                     // a breach of the engine contract met
    std::map<uint32_t, std::string> texts;  // engine strings alive, by handle
    // The settings and key reads of the trace passed over, which the plugin's
    // own reads are still to meet, in their order.
    std::deque<Event> readsDue;
    bool passEnded = false;     // the plugin's WaitMs(0) was met
    bool inCombat = false;      // Actor.IsInCombat answered true this pass
    bool recalibrated = false;  // a WaitMs other than 0 this pass
    // Time stamp counter ticks spent inside the engine's functions.
    uint64_t engineTicks = 0;
    uint64_t passEndTick = 0;  // when the plugin's WaitMs(0) came
    // Ticks from the call before each key read to the call after it: the
    // plugin's GetKeyState, a round trip to the Wine server here.
    uint64_t keyReadTicks = 0;
    bool keyReadFollows = false;
    uint64_t keyReadStart = 0;
};

EngineState& State();

// The script: made from the registered module's "main" when it registers,
// run pass by pass from here.
bool ScriptReady();
// Runs the script until it ends its pass with WaitMs(0), or departs from the
// trace (phase Diverged), or has ended.
void RunPass();

// Readable forms, as the sandbox prints calls; a call the plugin made, not yet
// answered, without its answer.
Sim::CallRecord Record(const Event& event, const std::map<uint32_t, std::string>& texts,
                       bool answered = true);
// The same call by every field the plugin gives (its answers left aside).
bool SameCall(const Event& recorded, const Event& made);
// Sets the keyboard state as the key read recorded it.
void ApplyKeyRead(const Event& event);
// Routes the module's GetKeyState and GetPrivateProfileIntW through the
// replay, which meets each read against the trace's, by its key.
void MeetWindowsReads(HMODULE module);

}  // namespace Replay
